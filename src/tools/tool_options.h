// What the sysop tools' command line tells the tool it selects (option_table.h reads it):
// the configuration file, the target and the details asked for.
#pragma once

#include <string>

namespace quelp {

struct ToolOptions {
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
};

}  // namespace quelp
