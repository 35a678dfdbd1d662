// The areas of a husky node: EchoArea, LocalArea, NetmailArea, BadArea and DupeArea lines
// of its fidoconfig file (and the files it includes), read as husky's parser reads them.
#pragma once

#include <string>

#include "config/areas/area_source.h"

namespace quelp {

class FidoconfigAreaSource : public FileAreaSource {
 public:
  using FileAreaSource::FileAreaSource;
  std::string_view format_name() const override { return "FIDOCONFIG"; }

 protected:
  std::optional<AreaSourceFault> read(std::vector<AreaEntry>& areas,
                                      std::vector<AreaSourceNote>& notes) override;
};

// Where husky's tools look for their configuration when none is named: the file that
// FIDOCONFIG names, else the first of the usual installed places that exists; the last
// place when none does.
std::string default_fidoconfig_path();

}  // namespace quelp
