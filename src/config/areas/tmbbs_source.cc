// The host's area list behind the area-source interface.
#include "config/areas/tmbbs_source.h"

#include "config/area_kind.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// The path with its last component in lower case. The tossers open a Squish base by its
// stem exactly, with lower-case extensions; the area list's words carry no case a tosser
// would have chosen, so a base made for it is named in lower case, as the tossers make
// theirs.
std::string with_lower_case_name(std::string path) {
  const size_t separator = path.find_last_of("\\/");
  for (size_t i = separator == std::string::npos ? 0 : separator + 1; i < path.size(); ++i) {
    path[i] = to_lower_char(path[i]);
  }
  return path;
}

}  // namespace

TmbbsAreaSource::TmbbsAreaSource(std::string host_path, std::string list_path)
    : host_path_(std::move(host_path)), list_path_(std::move(list_path)) {
  netmail_.tag = "NETMAIL";
  netmail_.path = host_path_ + "NETMAIL\\";
  netmail_.path_as_written = host_path_ + "netmail\\";
  netmail_.is_netmail = true;
}

std::optional<AreaSourceFault> TmbbsAreaSource::read(std::vector<AreaEntry>& areas,
                                                     std::vector<AreaSourceNote>& notes) {
  if (std::optional<IoFailure> failure = list_.read(list_path_)) {
    return AreaSourceFault{failure->code, failure->what, failure->path, {}};
  }
  const std::vector<AreaLine>& lines = list_.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const AreaLine& line = lines[i];
    entry_of_line_.push_back(-1);
    if (line.path.empty()) continue;
    AreaEntry area;
    area.tag = line.tag;
    area.kind = base_kind_of_area_type(line.type);
    area.path = area_base_path(host_path_, line.path);
    area.path_as_written = area_base_path(host_path_, line.written_path);
    if (area.kind == BaseKind::kSquish)
      area.path_as_written = with_lower_case_name(area.path_as_written);
    area.defined_at = {list_path_, static_cast<uint32_t>(i + 1)};
    const AreaEntry* earlier = find_area(areas, line.tag);
    if (!line.tag.empty() && earlier != nullptr) {
      notes.push_back({"area " + line.tag + " is listed again (first at " +
                           place_text(earlier->defined_at) + "): this line is not used",
                       area.defined_at});
    }
    entry_of_line_.back() = static_cast<int>(areas.size());
    areas.push_back(std::move(area));
  }
  return std::nullopt;
}

const AreaEntry* TmbbsAreaSource::find(std::string_view tag) const {
  const std::string wanted = upper_case(tag);
  const std::vector<AreaLine>& lines = list_.lines();
  for (size_t i = 0; i < lines.size() && i < entry_of_line_.size(); ++i) {
    if (lines[i].tag != wanted) continue;
    const int entry = entry_of_line_[i];
    return entry < 0 ? nullptr : &areas()[static_cast<size_t>(entry)];
  }
  return nullptr;
}

AreaLookup TmbbsAreaSource::look_up_message_area(std::string_view area) {
  if (area.find("NETMAIL") != std::string_view::npos) return AreaLookup{&netmail_, {}};
  if (std::optional<AreaSourceFault> fault = load()) return AreaLookup{nullptr, fault};
  return AreaLookup{find(area), std::nullopt};
}

}  // namespace quelp
