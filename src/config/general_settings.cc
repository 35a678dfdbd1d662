// Reading the [General] section.
#include "config/general_settings.h"

#include "support/text_format.h"

namespace quelp {

void read_general_settings(ConfigFile& config, GeneralSettings& settings) {
  config.find_section("GENERAL");
  settings.host_path = cut_text(config.get_value("TMPATH", ""), kHostPathLength);
  settings.area_list_file =
      cut_text(settings.host_path + config.get_value("TMBBS", ""), kAreaListFileLength);
  settings.message_count =
      static_cast<uint8_t>(text_to_number(config.get_value("NUMMSGS", "")) & 0xFF);
}

}  // namespace quelp
