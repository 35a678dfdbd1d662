// The host mail package's area list: one area per line as path, tag and type text,
// relative to the host directory.
#pragma once

#include <string>
#include <string_view>

namespace quelp {

struct AreaLine {
  std::string path;  // directory of a *.MSG base or file stem of a JAM base
  std::string tag;   // the area tag that "AREA" values name
  std::string type;  // the rest of the line; contains "JAM" for a JAM base
};

// Splits one line as read from the list: upper-cased, leading blanks removed, and a line
// beginning with "@LINE" or "%" taken as empty.
AreaLine split_area_line(std::string_view line);

// Reads the list for the first line whose tag is `wanted`. True when found; otherwise
// path is empty and type is that of the last line read. A file that cannot be opened,
// read or closed stops the program.
bool look_up_area(std::string_view list_path, std::string_view wanted, std::string& type,
                  std::string& path);

}  // namespace quelp
