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

  auto yes = [&config](std::string_view key) {
    return upper_case(optional_value(config, key)) == "YES";
  };
  settings.log_file = optional_value(config, "LOGFILE");
  settings.echotoss_log = optional_value(config, "ECHOTOSSLOG");
  settings.code_page = optional_value(config, "CODEPAGE");
  settings.chrs = optional_value(config, "CHRS");
  settings.charset = upper_case(optional_value(config, "CHARSET"));
  settings.tzutc = yes("TZUTC");
  settings.pid = yes("PID");
  settings.strict_exit = yes("STRICTEXIT");
}

std::string optional_value(ConfigFile& config, std::string_view key) {
  const bool error_before = config.error;
  std::string value = config.get_value(key, "");
  config.error = error_before;
  return trim_both(value, ' ');
}

}  // namespace quelp
