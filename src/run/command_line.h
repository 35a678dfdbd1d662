// The classic command line "[CONFIG.INI] [/?] [/F]" and its Linux spellings: which
// configuration file, whether the run is forced or strict, the usage screen, and the
// once-a-day decision built on them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/io_failure.h"

namespace quelp {

inline constexpr std::string_view kDefaultConfigPath = "QUELP.CFG";

enum class StartAction { kRun, kUsage, kVersion, kMistake };

struct CommandLine {
  StartAction action = StartAction::kRun;
  std::string config_path;   // the configuration file for a run
  bool forced = false;       // "/F" (or "-f", "--force") anywhere on the line
  bool strict = false;       // "--strict": exit 1 when a due message was not stored
  bool option_list = false;  // the usage screen asked for by "-h" or "--help": with the options
  std::string mistake;       // kMistake: what is wrong with the command line
};

// Reads the parameters (without the program name), options and the configuration in any
// order: the configuration is the one word that is not an option. Only "/F", "/f" and
// "/?" are switches among the words beginning with "/"; any other such word is a path.
// Looks at nothing on disk.
CommandLine interpret_command_line(const std::vector<std::string>& parameters);

// True for the options that only a run takes: the force switch and "--strict".
bool is_run_option(const std::string& word);

// The six lines of the usage screen, and the version line alone.
void show_usage();
void show_version();

// A mistake on the command line: "quelp: <mistake>" and a hint to --help on standard
// error; gives the exit code, 2.
int report_command_line_mistake(std::string_view mistake);

}  // namespace quelp
