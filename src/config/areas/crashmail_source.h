// The areas of a CrashMail node: the AREA, NETMAIL and LOCALAREA lines of crashmail.prefs,
// each `<keyword> "<tag>" <aka> [<JAM|MSG> "<path>"]`.
#pragma once

#include <string>

#include "config/areas/area_source.h"

namespace quelp {

class CrashmailAreaSource : public FileAreaSource {
 public:
  using FileAreaSource::FileAreaSource;
  std::string_view format_name() const override { return "CRASHMAIL"; }

 protected:
  std::optional<AreaSourceFault> read(std::vector<AreaEntry>& areas,
                                      std::vector<AreaSourceNote>& notes) override;
};

}  // namespace quelp
