// Reading the [General] section.
#include "config/general_settings.h"

#include <map>

#include "config/config_keys.h"
#include "support/text_format.h"

namespace quelp {

// Fetches each key the table lists for [GENERAL] into a map, then derives the settings from the
// map. Each fetch starts again at the section's first line, so none depends on where the one
// before stopped. A missing required key does not end the loop: the settings are filled in either
// way and only the result turns false.
bool read_general_settings(ConfigFile& config, GeneralSettings& settings) {
  config.find_section("GENERAL");
  bool complete = true;
  std::map<std::string_view, std::string> values;
  for (const KnownKey& key : known_keys()) {
    if (key.section != SectionKind::kGeneral) continue;
    if (!key.required) {
      values[key.name] = optional_value(config, key.name);
      continue;
    }
    const std::optional<std::string> value = config.get_value(key.name);
    if (!value) complete = false;
    values[key.name] = value.value_or("");
  }
  auto text = [&values](std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
  };
  auto yes = [&text](std::string_view key) { return upper_case(text(key)) == "YES"; };
  settings.host_path = cut_text(text("TMPATH"), kHostPathLength);
  // The two are joined as they stand: /bbs/ and AREAS.BBS give /bbs/AREAS.BBS, but /bbs gives
  // /bbsAREAS.BBS.
  settings.area_list_file = cut_text(settings.host_path + text("TMBBS"), kAreaListFileLength);
  // Larger numbers wrap: 300 gives 44 and 256 gives 0.
  settings.message_count = static_cast<uint8_t>(text_to_number(text("NUMMSGS")) & 0xFF);
  settings.log_file = text("LOGFILE");
  settings.echotoss_log = text("ECHOTOSSLOG");
  settings.code_page = text("CODEPAGE");
  settings.chrs = text("CHRS");
  settings.charset = upper_case(text("CHARSET"));
  settings.tzutc = yes("TZUTC");
  settings.pid = yes("PID");
  settings.strict_exit = yes("STRICTEXIT");
  return complete;
}

std::string optional_value(ConfigFile& config, std::string_view key) {
  return trim_both(config.get_value(key).value_or(""), ' ');
}

}  // namespace quelp
