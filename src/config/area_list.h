// The host mail package's area list: one area per line as path, tag and type text, the
// path relative to the host directory unless it begins with "/". Read once per run, at
// the first lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/io_failure.h"

namespace quelp {

struct AreaLine {
  std::string path;          // directory of a *.MSG base or file stem of a JAM base
  std::string written_path;  // the same path in the case the list writes it
  std::string tag;           // the area tag that "AREA" values name
  std::string type;          // the rest of the line; contains "JAM" for a JAM base
};

// Splits one line as read from the list: upper-cased, leading blanks removed, and a line
// beginning with "@LINE" or "%" taken as empty.
AreaLine split_area_line(std::string_view line);

// Where an area's base lies: a path that begins with "/" (as Linux tossers write them)
// as it is, any other after the host directory (TMPATH) as written there.
std::string area_base_path(std::string_view host_path, std::string_view area_path);

class AreaList {
 public:
  // Finds the first line whose tag is `wanted`: found tells whether there is one;
  // otherwise path is empty and type is that of the last line. written_path, when given,
  // receives the found line's path in the case the list writes it (the name to give a
  // base that is still to be made), empty when there is none. The list at list_path is
  // read at the first lookup (and again only for another path); a list that cannot be
  // opened, read or closed gives the failure, and nothing is looked up.
  [[nodiscard]] std::optional<IoFailure> look_up(std::string_view list_path,
                                                 std::string_view wanted, std::string& type,
                                                 std::string& path, bool& found,
                                                 std::string* written_path = nullptr);
  // Reads the list at list_path unless it is the one read already; a list that cannot be
  // opened, read or closed gives the failure, as look_up does.
  [[nodiscard]] std::optional<IoFailure> read(std::string_view list_path);
  // Every line of the list read, as split.
  const std::vector<AreaLine>& lines() const { return lines_; }
  // The list last read began with a UTF-8 byte order mark, which was skipped.
  bool began_with_byte_order_mark() const { return byte_order_mark_; }

 private:
  std::optional<IoFailure> load(std::string_view list_path);

  bool loaded_ = false;
  std::string list_path_;
  std::vector<AreaLine> lines_;  // every line as split, at least one
  bool byte_order_mark_ = false;
};

}  // namespace quelp
