// The areas of a CrashMail node: the AREA, NETMAIL and LOCALAREA lines of crashmail.prefs,
// each `<keyword> "<tag>" <aka> [<JAM|MSG> "<path>"]`.
#pragma once

#include <string>

#include "config/areas/area_source.h"

namespace quelp {

class CrashmailAreaSource : public AreaSource {
 public:
  explicit CrashmailAreaSource(std::string path) : path_(std::move(path)) {}
  std::string_view format_name() const override { return "CRASHMAIL"; }
  const std::string& file() const override { return path_; }

 protected:
  std::optional<AreaSourceFault> read(std::vector<AreaEntry>& areas,
                                      std::vector<AreaSourceNote>& notes) override;

 private:
  std::string path_;
};

}  // namespace quelp
