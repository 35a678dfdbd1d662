// The areas of a classic AREAS.BBS: the first line is the origin, then one area a line as
// `<path> <tag> [<nodes>...]`; a path beginning with "$" is a Squish base, with "!" a JAM
// base, otherwise a *.MSG directory, and "#<tag>" in the path column an area passed on
// without a base. ";" starts a comment line.
#pragma once

#include <string>

#include "config/areas/area_source.h"

namespace quelp {

class AreasBbsAreaSource : public FileAreaSource {
 public:
  using FileAreaSource::FileAreaSource;
  std::string_view format_name() const override { return "AREASBBS"; }

 protected:
  std::optional<AreaSourceFault> read(std::vector<AreaEntry>& areas,
                                      std::vector<AreaSourceNote>& notes) override;
};

}  // namespace quelp
