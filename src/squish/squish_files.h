// The names of the files of a Squish base: the stem as given and the lower-case
// extensions the tossers open (an existing file is found whatever the case of its name).
#pragma once

#include <string>
#include <string_view>

namespace quelp {

inline constexpr std::string_view kSquishDataExtension = ".sqd";
inline constexpr std::string_view kSquishIndexExtension = ".sqi";
inline constexpr std::string_view kSquishLastReadExtension = ".sql";

inline std::string squish_file_name(std::string_view stem, std::string_view extension) {
  std::string name(stem);
  name += extension;
  return name;
}

}  // namespace quelp
