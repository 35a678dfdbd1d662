// Reading a tosser's configuration file whole, line by line with their numbers, for the
// area sources whose formats have no includes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/areas/area_source.h"

namespace quelp {

// Every line of the file at path (line ends removed); the first has number 1. A file that
// cannot be opened, read or closed gives the fault, with `what` saying what was read.
[[nodiscard]] std::optional<AreaSourceFault> read_numbered_lines(const std::string& path,
                                                                 const std::string& what,
                                                                 std::vector<std::string>& lines);

}  // namespace quelp
