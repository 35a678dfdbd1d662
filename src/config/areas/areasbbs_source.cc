// Reading an AREAS.BBS file.
#include "config/areas/areasbbs_source.h"

#include "config/areas/line_file.h"
#include "config/areas/source_words.h"

namespace quelp {

// Turns each area line of the list into one AreaEntry. The file is read whole first, so a file
// that fails returns its fault before an area is added. The path word's first character picks the
// kind of base or the refusal, and add_area takes the finished entry. A line with a single word
// leaves a note, and reading goes on.
std::optional<AreaSourceFault> AreasBbsAreaSource::read(std::vector<AreaEntry>& areas,
                                                        std::vector<AreaSourceNote>& notes) {
  std::vector<std::string> lines;
  if (std::optional<AreaSourceFault> fault =
          read_numbered_lines(file(), "reading areas.bbs", lines)) {
    return fault;
  }
  // Line 1 is the origin line.
  for (size_t i = 1; i < lines.size(); ++i) {
    const SourcePlace place{file(), static_cast<uint32_t>(i + 1)};
    const std::string_view text = trim_blanks(lines[i]);
    if (text.empty() || text.front() == ';') continue;
    const std::vector<std::string> words = split_words(text);
    if (words.size() < 2) {
      notes.push_back({"a path without a tag: no area", place});
      continue;
    }
    AreaEntry area;
    area.tag = words[1];
    area.defined_at = place;
    std::string path = words[0];
    // The mark is cut off the path: "$/mail/general" gives kSquish with the path "/mail/general".
    if (path.front() == '#') {
      area.refusal = AreaRefusal::kPassthrough;
      path.clear();
    } else if (path.front() == '$') {
      area.kind = BaseKind::kSquish;
      path.erase(0, 1);
    } else if (path.front() == '!') {
      area.kind = BaseKind::kJam;
      path.erase(0, 1);
    }
    area.path = path;
    area.path_as_written = path;
    add_area(areas, std::move(area), notes);
  }
  return std::nullopt;
}

}  // namespace quelp
