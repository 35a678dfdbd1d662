// Reading the area list.
#include "config/area_list.h"

#include "config/text_helpers.h"
#include "support/fatal.h"
#include "support/text_file.h"

namespace quelp {

AreaLine split_area_line(std::string_view line) {
  std::string rest = strip_leading(upper_case(line), ' ');
  if (rest.starts_with("@LINE") || rest.starts_with("%")) rest.clear();
  AreaLine area;
  area.path = split_first_word(rest);
  rest = strip_leading(rest, ' ');
  area.tag = split_first_word(rest);
  area.type = strip_leading(rest, ' ');
  return area;
}

bool look_up_area(std::string_view list_path, std::string_view wanted, std::string& type,
                  std::string& path) {
  TextFile list;
  uint16_t code = list.open(list_path);
  if (code != 0) fatal_io_error(code, "reading area list", list_path);
  bool found = false;
  do {
    std::string line = list.read_line(code);
    if (code != 0) fatal_io_error(code, "reading area list", list_path);
    AreaLine area = split_area_line(line);
    type = area.type;
    path = area.path;
    found = area.tag == wanted;
  } while (!found && !list.at_end());
  if (!found) path.clear();
  code = list.close();
  if (code != 0) fatal_io_error(code, "closing area list", list_path);
  return found;
}

}  // namespace quelp
