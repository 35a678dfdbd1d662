// --areas: the areas the program sees through the configuration's area source, one line
// each (tag, kind, path, what is there, where the source defines it), or as JSON.
#pragma once

#include <string>
#include <vector>

#include "config/areas/area_source.h"

namespace quelp {

// What the listing says of one area.
struct AreaListing {
  std::string tag;
  std::string kind;   // "JAM base", "netmail directory", "pass-through"
  std::string path;   // as on disk; empty for a pass-through area
  std::string state;  // "exists, writable", the reason the run could not store, or why
                      // the area takes no message
  std::string address;
  std::string defined_at;  // FILE:LINE
  bool netmail = false;
  bool postable = false;  // a run could store a message there now
};

AreaListing area_listing(const AreaEntry& area);
// The text lines: a heading, then one aligned line per area.
std::vector<std::string> area_listing_lines(const AreaSource& source,
                                            const std::vector<AreaListing>& areas);
// The JSON document (only with QUELP_HAVE_JSON).
std::string area_listing_json(const AreaSource& source, const std::vector<AreaListing>& areas);

}  // namespace quelp
