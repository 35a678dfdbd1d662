// --calendar: a month of the schedule at a glance. It reads only the configuration (as a
// run reads it, read-only) and asks each message's SENDDATE what the run would ask.
#include <optional>

#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "support/charset.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "tools/calendar/calendar_month.h"
#include "tools/calendar/calendar_view.h"
#include "tools/preview/preview_date.h"
#include "tools/tool_entries.h"
#include "tools/view/view_format.h"

namespace quelp {

namespace {

// The sections as the run reads them, one definition reused as the run reuses it.
std::vector<ScheduledMessage> scheduled_messages(ConfigFile& config,
                                                 const GeneralSettings& settings) {
  std::vector<ScheduledMessage> messages;
  MessageDefinition definition;
  for (int number = 1; number <= settings.message_count; ++number) {
    read_message_definition(config, static_cast<uint8_t>(number), definition, &settings);
    ScheduledMessage m;
    m.number = number;
    m.send_date = definition.send_date;
    // A subject stored in a code page is shown in the UTF-8 it was typed in.
    m.subject = definition.converted
                    ? convert_text(definition.code_page, "UTF-8", definition.subject).text
                    : definition.subject;
    m.area = definition.area;
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace

int run_calendar(const ToolOptions& options) {
  if (options.json && !json_available()) {
    error_output_line("quelp: --json is not available: this quelp was built without nlohmann-json");
    return 2;
  }
  const PreviewDate today = today_preview_date();
  unsigned year = today.year;
  unsigned month = today.month;
  // The option table has checked the month's form.
  if (!options.month.empty() && read_preview_month(options.month, year, month)) return 2;
  ConfigFile config;
  if (const std::optional<ConfigFailure> unread =
          config.open(options.config_path, kOpenReadDenyNone)) {
    error_output_line("quelp: " + options.config_path + ": cannot be read (" +
                      dos_code_words(unread->io.code) + ")");
    return 1;
  }
  GeneralSettings settings;
  if (!read_general_settings(config, settings)) {
    error_output_line("quelp: " + options.config_path +
                      ": [General] lacks TMPATH, TMBBS or NUMMSGS; a run posts nothing");
    return 1;
  }
  const CalendarMonth calendar =
      calendar_month(year, month, scheduled_messages(config, settings), today);
  if (options.json) {
    output_line(calendar_json(calendar));
    return 0;
  }
  for (const std::string& line : calendar_lines(calendar, options.config_path)) output_line(line);
  return 0;
}

}  // namespace quelp
