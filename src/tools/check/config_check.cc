// --check: the configuration check. It reads the configuration and the area list, finds
// what a run would trip over, and prints one FILE:LINE: line per finding.
#include "tools/check/config_check.h"

#include "run/console_lines.h"
#include "run/failure_words.h"
#include "run/fatal.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "tools/tools.h"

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
    context.findings.error(0, "cannot be read (" + dos_code_words(code) + "); " +
                                  unreadable_config_outcome(code, options.config_path));
  } else {
    check_file(context);
    // What the run will see comes from the run's own reader.
    ConfigFile config(options.config_path, kOpenReadDenyNone);
    if (config.failure()) {
      context.findings.error(0, "a run stops with \"" + fatal_line(*config.failure()) + "\"");
    } else if (config.error) {
      context.findings.error(
          0, "cannot be opened; a run prints " + quoted_line(kConfigUnreadableLine));
    } else {
      check_general(context, config);
      if (context.general_line != 0) {
        check_messages(context, config);
        check_charset(context);
      }
    }
  }
  for (const std::string& line : context.findings.lines(context.path)) output_line(line);
  output_line(context.findings.summary());
  return context.findings.errors() == 0 ? 0 : 1;
}

}  // namespace quelp
