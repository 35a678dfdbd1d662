// Which base --list and --read look into: an area of the configuration's area list (or
// NETMAIL), resolved as the run resolves it, or a path to a *.MSG directory or JAM base.
#pragma once

#include <memory>
#include <string>

#include "msgbase/message_base.h"
#include "run/tool_options.h"

namespace quelp {

struct BaseTarget {
  bool is_jam = false;
  std::string path;         // the directory, or the JAM base's stem
  std::string code_page;    // CODEPAGE of the configuration; empty without one
  std::string description;  // e.g. "area LOCAL (*.msg directory host/msgs/local)"
};

// Resolves options.target. A word with a path separator, or one ending in ".jhr", is a
// path; otherwise it is looked up as an area tag when the configuration can be read, and
// taken as a path when no area has that tag. False with `error` set when nothing fits.
bool resolve_base_target(const ToolOptions& options, BaseTarget& target, std::string& error);

// The base opened for reading only (no lock, nothing written or created); null with
// `error` set when it cannot be opened.
std::unique_ptr<MessageBase> open_target_base(const BaseTarget& target, std::string& error);

}  // namespace quelp
