// Which base --list and --read look into: an area of the configuration's area list (or
// NETMAIL), resolved as the run resolves it, or a path to a *.MSG directory or JAM base.
#pragma once

#include <memory>
#include <string>

#include "msgbase/message_base.h"
#include "tools/tool_options.h"

namespace quelp {

struct BaseTarget {
  bool is_jam = false;
  bool is_netmail = false;  // the NETMAIL directory of the configuration
  std::string area;         // the area's tag (upper case); empty for a path
  std::string path;         // the directory, or the JAM base's stem
  std::string new_path;     // the name a base still to be made gets: path in the case the
                            // area list writes it, or as typed
  std::string code_page;    // CODEPAGE of the configuration; empty without one
  std::string description;  // e.g. "area LOCAL (*.msg directory host/msgs/local)"
};

// Whether a path ends in ".jhr" (in any case) after at least one character: it names a
// JAM base by its header file.
bool ends_with_jhr(std::string_view path);
// Whether a word names a path rather than an area tag: it holds a path separator or
// ends in ".jhr".
bool names_a_path(std::string_view word);

enum class TagLookup { kFound, kNotFound, kNoConfiguration };

// Looks options.target up as an area tag (or NETMAIL), through the configuration and the
// area list as a run does, whether or not its base exists. kNoConfiguration with `error`
// set when the configuration or area list cannot be read, with `error` empty when the
// default configuration file, not named, is not there.
TagLookup look_up_area_tag(const ToolOptions& options, BaseTarget& target, std::string& error);

// Resolves options.target. A word with a path separator, or one ending in ".jhr", is a
// path; otherwise it is looked up as an area tag when the configuration can be read, and
// taken as a path when no area has that tag. False with `error` set when nothing fits.
bool resolve_base_target(const ToolOptions& options, BaseTarget& target, std::string& error);

// The base opened for reading only (no lock, nothing written or created); null with
// `error` set when it cannot be opened.
std::unique_ptr<MessageBase> open_target_base(const BaseTarget& target, std::string& error);

}  // namespace quelp
