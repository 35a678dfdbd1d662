// Which base --list and --read look into: an area of the configuration's area list (or
// NETMAIL), resolved as the run resolves it, or a path to a *.MSG directory, a JAM or a
// Squish base.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bases/base_kind.h"
#include "msgbase/message_base.h"
#include "tools/tool_options.h"

namespace quelp {

struct BaseTarget {
  BaseKind kind = BaseKind::kMsgDir;
  bool is_netmail = false;  // the NETMAIL directory of the configuration
  std::string area;         // the area's tag (upper case); empty for a path
  std::string path;         // the directory, or the JAM or Squish base's stem
  std::string new_path;     // the name a base still to be made gets: path in the case the
                            // area list writes it, or as typed
  std::string code_page;    // CODEPAGE of the configuration; empty without one
  std::string description;  // e.g. "area LOCAL (*.msg directory host/msgs/local)"
};

// Whether a word names a path rather than an area tag: it holds a path separator or
// ends in the file extension that names a base (".jhr", ".sqd").
bool names_a_path(std::string_view word);

// Why no base could be found or opened: the code that told it (the DOS or base code;
// 0 when no file step failed) and the sentence the error line gives.
struct TargetFailure {
  uint16_t code = 0;
  std::string text;
};

enum class TagFound { kFound, kNotFound, kNoConfiguration };

struct TagLookup {
  TagFound found = TagFound::kNotFound;
  // With kNoConfiguration: why the configuration or area list cannot be read; none when
  // the default configuration file, not named, is not there.
  std::optional<TargetFailure> failure;
};

// Looks options.target up as an area tag (or NETMAIL), through the configuration and the
// area list as a run does, whether or not its base exists; fills target when found.
TagLookup look_up_area_tag(const ToolOptions& options, BaseTarget& target);

// Resolves options.target into target. A word with a path separator, or one ending in
// ".jhr" or ".sqd", is a path; otherwise it is looked up as an area tag when the
// configuration can be read, and taken as a path when no area has that tag. The failure
// when nothing fits.
[[nodiscard]] std::optional<TargetFailure> resolve_base_target(const ToolOptions& options,
                                                               BaseTarget& target);

// The base opened for reading only (no lock, nothing written or created), or why it
// cannot be opened.
struct OpenedTarget {
  std::unique_ptr<MessageBase> base;  // null with a failure
  std::optional<TargetFailure> failure;
};
OpenedTarget open_target_base(const BaseTarget& target);

}  // namespace quelp
