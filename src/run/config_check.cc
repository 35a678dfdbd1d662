// --check: the configuration check. It reads the configuration and the area list, finds
// what a run would trip over, and prints one FILE:LINE: line per finding.
#include "run/config_check.h"

#include "run/failure_words.h"
#include "run/tools.h"
#include "support/platform.h"

namespace quelp {

int line_number_of(const CheckContext& context, size_t index) {
  const auto& lines = context.lines.lines();
  return index < lines.size() ? lines[index].number : 0;
}

int run_check(const ToolOptions& options) {
  CheckContext context;
  context.path = options.config_path;
  const uint16_t code = context.lines.read(options.config_path);
  if (code != 0) {
    context.findings.error(0, "cannot be read (" + dos_code_words(code) +
                                  "); a run prints \"Error opening configfile...\"");
  } else {
    check_file(context);
    // What the run will see comes from the run's own reader.
    ConfigFile config(options.config_path);
    if (config.error) {
      // Opened for reading and writing as a run opens it; check_file said why not.
      if (context.findings.errors() == 0) {
        context.findings.error(0, "cannot be opened for reading and writing as a run opens it");
      }
    } else {
      check_general(context, config);
      if (context.general_line != 0) check_messages(context, config);
    }
  }
  for (const std::string& line : context.findings.lines(context.path)) output_line(line);
  output_line(context.findings.summary());
  return context.findings.errors() == 0 ? 0 : 1;
}

}  // namespace quelp
