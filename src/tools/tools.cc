// Dispatching to the sysop tools.
#include "tools/tools.h"

#include "run/command_line.h"
#include "tools/option_list.h"

namespace quelp {

int run_tool(const ToolOptions& options) {
  if (options.help) {
    // Asking for help wins over whatever else the command line holds.
    show_usage();
    show_option_list();
    return 0;
  }
  if (!options.error.empty()) {
    return report_command_line_mistake(options.error);
  }
  switch (options.mode) {
    case ToolMode::kDryRun:
      return run_dry_run(options);
    case ToolMode::kCheck:
      return run_check(options);
    case ToolMode::kList:
      return run_list(options);
    case ToolMode::kRead:
      return run_read(options);
    case ToolMode::kCreate:
      return run_create(options);
    case ToolMode::kCalendar:
      return run_calendar(options);
    case ToolMode::kNone:
      break;
  }
  return 2;
}

}  // namespace quelp
