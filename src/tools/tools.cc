// Dispatching to the sysop tools by their options table.
#include "tools/tools.h"

#include "run/command_line.h"
#include "tools/option_table.h"

namespace quelp {

// Turns the parsed command line into one of three outcomes and its exit code: usage and option
// list with 0, a mistake's report, or whatever the chosen tool's entry function returns.
int run_tool(const std::vector<std::string>& parameters) {
  const ToolCommand command = parse_tool_options(parameters);
  if (std::holds_alternative<OptionListRequest>(command)) {
    show_usage();
    show_option_list();
    return 0;
  }
  if (const auto* mistake = std::get_if<CommandLineMistake>(&command)) {
    return report_command_line_mistake(mistake->words);
  }
  const ToolCall& call = std::get<ToolCall>(command);
  return call.tool->entry(call.options);
}

}  // namespace quelp
