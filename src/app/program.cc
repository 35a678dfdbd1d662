// The program's entry sequence: the process set up safely, then the sysop tools when
// their long options are given, or else the classic command line and the run.
#include "app/program.h"

#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/daily_run.h"
#include "support/platform.h"
#include "tools/option_table.h"
#include "tools/tools.h"

namespace quelp {

int run_program(int argc, char** argv) {
  guard_standard_descriptors();
  ignore_broken_pipe();
  install_out_of_memory_handler();
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);

  // The sysop tools' long options switch to their own rules; without them the classic
  // command line holds.
  if (uses_tool_options(parameters)) return run_tool(parameters);

  const CommandLine command = interpret_command_line(parameters);
  switch (command.action) {
    case StartAction::kUsage:
      show_usage();
      if (command.option_list) show_option_list();
      return 0;
    case StartAction::kVersion:
      show_version();
      return 0;
    case StartAction::kMistake:
      return report_command_line_mistake(command.mistake);
    case StartAction::kRun:
      break;
  }
  return run_daily(command);
}

}  // namespace quelp
