// Where a base lies and how every output names it: its kind, its path (a directory, or a
// JAM or Squish base's stem) and the path in the case the area list writes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bases/base_kind.h"

namespace quelp {

struct BaseLocation {
  BaseKind kind = BaseKind::kMsgDir;
  bool is_netmail = false;  // the configuration's netmail directory
  std::string path;         // the directory, or the base's stem, as the base opens it
  std::string written;      // path in the case the area list writes it; empty: as path
};

// The base's path as it is on disk (disk_path: existing components in their case on
// disk, the rest as written, "/" separators, no trailing separator); for a JAM or a
// Squish base its files' stem. `written`, when given, is the path in the case the area list writes
// it.
std::string resolved_base_path(std::string_view path, BaseKind kind, std::string_view written = {});
std::string resolved_base_path(const BaseLocation& base);
// The base as every output names it: kind and resolved path
// ("*.msg directory host/msgs/local").
std::string base_text(const BaseLocation& base);

// The kind of the base at a path: a JAM base whose header file is at the stem, a Squish
// base whose data file is, else a *.MSG directory at the path; none when none is there.
std::optional<BaseKind> kind_of_base_at(std::string_view path);

}  // namespace quelp
