// The command line "[CONFIG.INI] [/?] [/F]": which configuration file, whether the run is
// forced, the usage screen, and the once-a-day decision built on them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/io_failure.h"

namespace quelp {

inline constexpr std::string_view kDefaultConfigPath = "QUELP.CFG";

enum class StartAction { kRun, kUsage, kVersion };

struct CommandLine {
  StartAction action = StartAction::kRun;
  std::string config_path;   // the configuration file for a run
  bool forced = false;       // "/F" (or "-f", "--force") as first or second parameter
  bool option_list = false;  // the usage screen asked for by "-h" or "--help": with the options
};

// Reads the parameters (without the program name). Looks at nothing on disk.
CommandLine interpret_command_line(const std::vector<std::string>& parameters);

// The six lines of the usage screen, and the version line alone.
void show_usage();
void show_version();

enum class SkipCause { kNone, kUsage, kRanToday, kFailed };

// Shows the usage or version screen, or makes the once-a-day test on the configuration
// file (which stamps it on a day's first run). kNone means: run on config_path; kFailed:
// the once-a-day test failed as `failure` says, and the run ends with it.
SkipCause parse_command_line(const std::vector<std::string>& parameters, std::string& config_path,
                             std::optional<IoFailure>& failure);

}  // namespace quelp
