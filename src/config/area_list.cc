// Reading the area list.
#include "config/area_list.h"

#include "support/text_file.h"
#include "support/text_format.h"

namespace quelp {

// Reads the area list into split lines and answers tag lookups from memory. A lookup goes through
// read, which calls load only when no list is loaded or the path differs, and load passes each
// line to split_area_line. Since loaded_ is set last, a load that failed is tried again at the
// next lookup. Tags are kept upper-cased and compared exactly, so the wanted tag has to be
// upper-cased too.
AreaLine split_area_line(std::string_view line) {
  std::string rest = strip_leading(upper_case(line), ' ');
  if (rest.starts_with("@LINE") || rest.starts_with("%")) rest.clear();
  AreaLine area;
  area.path = split_first_word(rest);
  if (!area.path.empty()) {
    // Relies on upper-casing keeping the length: for "msgs/Local LOCAL" the path is "MSGS/LOCAL",
    // so the first ten characters of the unchanged line give "msgs/Local".
    area.written_path = strip_leading(std::string(line), ' ').substr(0, area.path.size());
  }
  rest = strip_leading(rest, ' ');
  area.tag = split_first_word(rest);
  area.type = strip_leading(rest, ' ');
  return area;
}

// Nothing is put between the two parts: "host/" and "MSGS" give "host/MSGS", so host_path has to
// bring its own separator.
std::string area_base_path(std::string_view host_path, std::string_view area_path) {
  if (area_path.starts_with('/')) return std::string(area_path);
  std::string path(host_path);
  path.append(area_path);
  return path;
}

std::optional<IoFailure> AreaList::load(std::string_view list_path) {
  loaded_ = false;
  list_path_ = std::string(list_path);
  lines_.clear();
  byte_order_mark_ = false;
  TextFile list;
  uint16_t code = list.open(list_path);
  if (code != 0) return IoFailure{code, "reading area list", list_path_};
  // Even an empty list gives one (empty) line, as a search of it reads one.
  do {
    std::string line = list.read_line(code);
    if (code != 0) return IoFailure{code, "reading area list", list_path_};
    lines_.push_back(split_area_line(line));
  } while (!list.at_end());
  byte_order_mark_ = list.skipped_byte_order_mark();
  code = list.close();
  if (code != 0) return IoFailure{code, "closing area list", list_path_};
  loaded_ = true;
  return std::nullopt;
}

std::optional<IoFailure> AreaList::read(std::string_view list_path) {
  if (loaded_ && list_path == list_path_) return std::nullopt;
  return load(list_path);
}

std::optional<IoFailure> AreaList::look_up(std::string_view list_path, std::string_view wanted,
                                           std::string& type, std::string& path, bool& found,
                                           std::string* written_path) {
  found = false;
  if (std::optional<IoFailure> failure = read(list_path)) return failure;
  const AreaLine* match = nullptr;
  for (const AreaLine& area : lines_) {
    type = area.type;
    if (area.tag == wanted) {
      match = &area;
      break;
    }
  }
  found = match != nullptr;
  path = found ? match->path : std::string();
  if (written_path != nullptr) *written_path = found ? match->written_path : std::string();
  return std::nullopt;
}

}  // namespace quelp
