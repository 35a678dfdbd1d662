// GeneralSettings: the [General] section of the configuration, read once per run.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_file.h"

namespace quelp {

inline constexpr size_t kHostPathLength = 80;
inline constexpr size_t kAreaListFileLength = 92;

struct GeneralSettings {
  std::string host_path;       // "TMPATH": the host mail package's directory, a path prefix
  std::string area_list_file;  // host_path followed directly by "TMBBS"
  uint8_t message_count = 0;   // "NUMMSGS": low 8 bits of the number
};

// Reads [General]; the caller tests config.error afterwards (a missing section or key).
void read_general_settings(ConfigFile& config, GeneralSettings& settings);

}  // namespace quelp
