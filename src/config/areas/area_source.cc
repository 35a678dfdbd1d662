// The parts of an area source that every format shares.
#include "config/areas/area_source.h"

#include "support/text_format.h"

namespace quelp {

// Gives the area sources their shared behaviour: one load whose outcome is kept, lookups over the
// areas read, and the wording of places and faults. look_up_message_area loads first, then tries
// the tag, then the netmail area. find and netmail_area do not load by themselves and find nothing
// before a load.
std::string place_text(const SourcePlace& place) {
  if (place.line == 0) return place.file;
  return place.file + ":" + std::to_string(place.line);
}

std::string_view area_refusal_text(AreaRefusal refusal) {
  switch (refusal) {
    case AreaRefusal::kNone:
      return "";
    case AreaRefusal::kPassthrough:
      return "a pass-through area";
    case AreaRefusal::kBad:
      return "the tosser's bad area";
    case AreaRefusal::kDupe:
      return "the tosser's dupe area";
  }
  return "";
}

IoFailure fault_failure(const AreaSourceFault& fault) {
  // A fault without a place keeps its path in the failure's own field; otherwise the path goes
  // into the text and that field stays empty, so it is not given twice.
  if (fault.where.file.empty()) return IoFailure{fault.code, fault.what, fault.path};
  std::string what = fault.what;
  if (!fault.path.empty()) what += " " + fault.path;
  return IoFailure{fault.code, what + " at " + place_text(fault.where), ""};
}

std::optional<AreaSourceFault> AreaSource::load() {
  if (!loaded_) {
    // Set before reading, so a source that failed is not read again and its fault is returned each
    // time.
    loaded_ = true;
    fault_ = read(areas_, notes_);
  }
  return fault_;
}

const AreaEntry* find_area(const std::vector<AreaEntry>& areas, std::string_view tag) {
  const std::string wanted = upper_case(tag);
  for (const AreaEntry& area : areas) {
    if (upper_case(area.tag) == wanted) return &area;
  }
  return nullptr;
}

void add_area(std::vector<AreaEntry>& areas, AreaEntry area, std::vector<AreaSourceNote>& notes) {
  if (const AreaEntry* earlier = find_area(areas, area.tag)) {
    notes.push_back({"area " + area.tag + " is defined again (first at " +
                         place_text(earlier->defined_at) + "): this one is not used",
                     area.defined_at});
    return;
  }
  // May move the stored entries, so a pointer from find_area must not be kept across this call.
  areas.push_back(std::move(area));
}

const AreaEntry* AreaSource::find(std::string_view tag) const {
  return find_area(areas_, tag);
}

const AreaEntry* AreaSource::netmail_area() const {
  for (const AreaEntry& area : areas_) {
    if (area.is_netmail) return &area;
  }
  return nullptr;
}

AreaLookup AreaSource::look_up_message_area(std::string_view area) {
  if (std::optional<AreaSourceFault> fault = load()) return AreaLookup{nullptr, fault};
  // An area with a refusal is returned like the others; the caller has to look at it.
  if (const AreaEntry* named = find(area)) return AreaLookup{named, std::nullopt};
  if (area.find("NETMAIL") != std::string_view::npos) {
    return AreaLookup{netmail_area(), std::nullopt};
  }
  return AreaLookup{};
}

}  // namespace quelp
