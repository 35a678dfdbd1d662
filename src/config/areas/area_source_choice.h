// The area source that the AREAS key of [General] names ("AREAS <format> [<path>]"), or
// the host's area list (TMPATH and TMBBS) when the key is absent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/areas/area_source.h"
#include "config/general_settings.h"

namespace quelp {

struct AreaSourceMade {
  std::unique_ptr<AreaSource> source;  // null when the value is at fault
  std::optional<AreaSourceFault> fault;
};

// areas_value is the AREAS value as read (empty when the key is absent); host_path and
// area_list_file are TMPATH and the TMBBS list below it. FIDOCONFIG without a path takes
// husky's own default; the other formats need one. An unknown format or a missing path
// gives the fault, placed at `key_place` (the AREAS line).
AreaSourceMade make_area_source(std::string_view areas_value, const std::string& host_path,
                                const std::string& area_list_file, const SourcePlace& key_place);

// The source that the settings' AREAS value names; a fault in the value is placed at the
// configuration file.
AreaSourceMade make_area_source(const GeneralSettings& settings, const std::string& config_path);

// The formats the AREAS key knows, for messages: "FIDOCONFIG, CRASHMAIL, AREASBBS, TMBBS".
std::string_view area_source_formats();

}  // namespace quelp
