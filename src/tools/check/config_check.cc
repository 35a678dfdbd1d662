// --check: the configuration check. It reads the configuration and the area list, finds
// what a run would trip over, and prints one FILE:LINE: line per finding.
#include "tools/check/config_check.h"

#include "run/fatal.h"
#include "support/dos_words.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "support/text_format.h"
#include "tools/tool_entries.h"

namespace quelp {

namespace {

// With CHARSET UTF-8 in [General] the run reads the lines of the message sections in
// UTF-8: their lengths and cuts are counted in characters.
void mark_utf8_message_lines(ConfigFile& config) {
  GeneralSettings settings;
  const ConfigFile::Lookup charset = config.look_up("CHARSET", config.section_start("GENERAL"));
  if (charset.found) settings.charset = upper_case(charset.value);
  if (!settings.converts_utf8()) return;
  std::vector<bool> utf8(config.line_count(), false);
  bool in_message = false;
  for (size_t i = 0; i < config.line_count(); ++i) {
    const std::string text = config.line(i, false).text;
    if (text.starts_with("[")) {
      in_message = upper_case(text).starts_with("[MESSAGE-");
    } else {
      utf8[i] = in_message;
    }
  }
  config.mark_utf8_lines(utf8);
}

}  // namespace

int line_number_of(const CheckContext& context, size_t index) {
  return index < context.lines.size() ? context.lines[index].number : 0;
}

int run_check(const ToolOptions& options) {
  CheckContext context;
  context.path = options.config_path;
  if (const std::optional<ConfigFailure> unread =
          context.config.open(options.config_path, kOpenReadDenyNone)) {
    const uint16_t code = unread->io.code;
    if (unread->opening) {
      context.findings.error(0, "cannot be read (" + dos_code_words(code) + "); " +
                                    unreadable_config_outcome(code, options.config_path));
    } else {
      context.findings.error(0, "a run stops with \"" + fatal_line(unread->io) + "\"");
    }
  } else {
    mark_utf8_message_lines(context.config);
    context.lines = context.config.numbered_lines();
    check_file(context);
    // What the run will see comes from the run's own reading of the same lines.
    check_general(context);
    if (context.general_line != 0) {
      check_messages(context);
      check_charset(context);
    }
  }
  for (const std::string& line : context.findings.lines(context.path)) output_line(line);
  output_line(context.findings.summary());
  return context.findings.errors() == 0 ? 0 : 1;
}

}  // namespace quelp
