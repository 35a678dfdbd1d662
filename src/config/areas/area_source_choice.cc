// Choosing the area source from the AREAS value.
#include "config/areas/area_source_choice.h"

#include "config/areas/areasbbs_source.h"
#include "config/areas/crashmail_source.h"
#include "config/areas/fidoconfig_source.h"
#include "config/areas/source_words.h"
#include "config/areas/tmbbs_source.h"
#include "config/general_settings.h"
#include "support/text_format.h"

namespace quelp {

AreaSourceMade make_area_source(const GeneralSettings& settings, const std::string& config_path) {
  return make_area_source(settings.areas, settings.host_path, settings.area_list_file,
                          SourcePlace{config_path, 0});
}

std::string_view area_source_formats() {
  return "FIDOCONFIG, CRASHMAIL, AREASBBS, TMBBS";
}

AreaSourceMade make_area_source(std::string_view areas_value, const std::string& host_path,
                                const std::string& area_list_file, const SourcePlace& key_place) {
  const std::string_view value = trim_blanks(areas_value);
  size_t blank = 0;
  while (blank < value.size() && !is_blank(value[blank])) ++blank;
  const std::string format = upper_case(value.substr(0, blank));
  // The rest of the value is one path, inner blanks included: "AREASBBS my areas.bbs" names the
  // file "my areas.bbs".
  const std::string path(trim_blanks(value.substr(blank)));
  AreaSourceMade made;
  if (format.empty() || format == "TMBBS") {
    // A path written after TMBBS is not used; the place of the list comes from the two other
    // arguments.
    made.source = std::make_unique<TmbbsAreaSource>(host_path, area_list_file);
  } else if (format == "FIDOCONFIG") {
    made.source =
        std::make_unique<FidoconfigAreaSource>(path.empty() ? default_fidoconfig_path() : path);
  } else if (format != "CRASHMAIL" && format != "AREASBBS") {
    // Tested before the path, so an unknown word is reported as such even when no file follows it.
    made.fault =
        AreaSourceFault{kAreaSourceInvalid,
                        "AREAS names no known format: " + std::string(value.substr(0, blank)) +
                            " (" + std::string(area_source_formats()) + ")",
                        "", key_place};
  } else if (path.empty()) {
    made.fault =
        AreaSourceFault{kAreaSourceInvalid, "AREAS " + format + " names no file", "", key_place};
  } else if (format == "CRASHMAIL") {
    made.source = std::make_unique<CrashmailAreaSource>(path);
  } else {
    // AREASBBS alone gets here; a new format also has to be named in the test for unknown words
    // above.
    made.source = std::make_unique<AreasBbsAreaSource>(path);
  }
  return made;
}

}  // namespace quelp
