// The names of the four files of a JAM base: the stem as given and a lower-case
// extension (an existing file is found whatever the case of its name).
#pragma once

#include <string>
#include <string_view>

#include "support/platform.h"
#include "support/shared_file.h"

namespace quelp {

inline constexpr std::string_view kJamHeaderExtension = ".jhr";
inline constexpr std::string_view kJamTextExtension = ".jdt";
inline constexpr std::string_view kJamIndexExtension = ".jdx";
inline constexpr std::string_view kJamLastReadExtension = ".jlr";

inline std::string jam_file_name(std::string_view stem, std::string_view extension) {
  std::string name(stem);
  name += extension;
  return name;
}

}  // namespace quelp
