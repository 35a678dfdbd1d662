// The long options of the sysop tools (preview, configuration check, listing and reading
// a base, making an empty base, the month's calendar, the option list) and how they are read.
// Without any of them the command line keeps its classic rules (command_line.h).
#pragma once

#include <string>
#include <vector>

namespace quelp {

enum class ToolMode { kNone, kDryRun, kCheck, kList, kRead, kCreate, kCalendar };

struct ToolOptions {
  ToolMode mode = ToolMode::kNone;
  std::string config_path;    // the configuration file; "QUELP.CFG" when none is named
  bool config_named = false;  // a configuration path was given on the command line
  std::string date;           // --date YYYY-MM-DD as typed; empty: today
  bool verbose = false;       // --verbose, -v
  bool json = false;          // --json
  bool no_kludges = false;    // --no-kludges
  bool all = false;           // --all
  std::string target;         // --list AREA|PATH, --read AREA, --create AREA|PATH
  std::string number;         // --read AREA NUMBER: the message number as typed
  std::string month;          // --calendar YYYY-MM as typed; empty: this month
  bool help = false;          // -h or --help among the tools' options: the option list
  std::string error;          // what is wrong with the command line; empty when nothing
};

// True when a parameter is one of the tools' options (exact word, or "--date=..." style).
bool uses_tool_options(const std::vector<std::string>& parameters);

// Reads the parameters (without the program name). The words that are neither options
// nor option values name the configuration file (at most one). A mistake is described
// in `error`; nothing on disk is looked at.
ToolOptions parse_tool_options(const std::vector<std::string>& parameters);

}  // namespace quelp
