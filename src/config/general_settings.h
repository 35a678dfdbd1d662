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

  // Optional keys; absent ones leave these empty or off and are no error.
  std::string log_file;      // "LOGFILE": the run's log, appended to
  std::string echotoss_log;  // "ECHOTOSSLOG": echo areas written to, for the tosser
  std::string code_page;     // "CODEPAGE": the bases' character set when a message names none
  std::string charset;       // "CHARSET", upper-cased: "UTF-8" converts the typed texts
  std::string chrs;          // "CHRS": the value of a CHRS control line, e.g. "CP437 2"
  bool tzutc = false;        // "TZUTC YES": a TZUTC control line with the local offset
  bool pid = false;          // "PID YES": a PID control line naming the program
  bool strict_exit = false;  // "STRICTEXIT YES": exit 1 when a due message was not stored

  // True with "CHARSET UTF-8": the texts typed in the configuration and the include files
  // are UTF-8 and are stored converted to the message's code page.
  bool converts_utf8() const { return charset == "UTF-8" || charset == "UTF8"; }
};

// The bases' character set when neither the message nor [General] names one.
inline constexpr std::string_view kDefaultCodePage = "CP437";

// Reads [General], the keys of the table of known keys: false when the section or one of
// its required keys is missing (the run stops then). The values of optional keys have the
// blanks around them removed; an absent optional key leaves its setting empty or off.
bool read_general_settings(ConfigFile& config, GeneralSettings& settings);

// The value of an optional key of the current section, blanks around it removed; empty
// when the key is absent.
std::string optional_value(ConfigFile& config, std::string_view key);

}  // namespace quelp
