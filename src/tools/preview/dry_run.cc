// --dry-run: the preview of a day's run. It reads what a run reads (the configuration,
// the area list, include files, directory listings of the bases) and writes nothing: no
// date stamp is read or set, no base is opened, no lock taken, no file created.
#include <map>
#include <optional>

#include "bases/base_readiness.h"
#include "compose/include_file.h"
#include "compose/message_composer.h"
#include "config/areas/area_source_choice.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "config/send_day.h"
#include "config/send_day_explainer.h"
#include "config/simple_address.h"
#include "run/console_lines.h"
#include "run/fatal.h"
#include "run/once_a_day.h"
#include "run/poster.h"
#include "support/charset.h"
#include "support/dos_words.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "tools/create/base_create.h"
#include "tools/preview/dry_run_report.h"
#include "tools/preview/preview_base.h"
#include "tools/preview/preview_date.h"
#include "tools/tool_entries.h"

namespace quelp {

namespace {

// A file step the run could not get over: the run would end there with its fatal line.
int stops_with(const IoFailure& failure) {
  error_output_line("quelp: a run stops here with \"" + fatal_line(failure) + "\"");
  return 1;
}

// The configuration's stamp, looked at as the directory search shows it (no open).
bool stamped_today(const std::string& config_path) {
  const std::vector<FoundEntry> found = platform_find(config_path, kAttrReadOnly | kAttrArchive);
  return !found.empty() && stamp_shows_today(found.front().packed_time, platform_clock());
}

std::string recipient_text(const OutgoingMessage& m) {
  const std::string name =
      m.code_page.empty() ? m.to_name : convert_text(m.code_page, "UTF-8", m.to_name).text;
  return name + " (" + format_address(m.dest_address) + ")";
}

// The message's full text as the run would compose it; a missing include file is left
// out as the run leaves it out, without the run's console line.
std::vector<std::string> composed_text(OutgoingMessage m, bool include_usable) {
  if (!include_usable) m.include_file.clear();
  PreviewBase base(keeps_address_lines_in_text(m.kind));
  uint16_t saved = 0;
  if (compose_and_save(base, m, saved)) return {};
  std::vector<std::string> lines = base.lines();
  // Stored in a code page, shown on the terminal as UTF-8.
  if (!m.code_page.empty()) {
    for (std::string& line : lines) line = convert_text(m.code_page, "UTF-8", line).text;
  }
  return lines;
}

// One message's block: due or why not, and what its base and include file would take.
// numbers_taken counts the numbers handed out per *.MSG directory so far.
PreviewBlock preview_block(int number, const MessageDefinition& definition,
                           const OutgoingMessage& message, const PreviewDate& date,
                           const GeneralSettings& settings, const AreaSourceMade& areas,
                           const ToolOptions& options,
                           std::map<std::string, int32_t>& numbers_taken) {
  PreviewBlock block;
  block.number = number;
  block.due = is_due_on(definition.send_date, date.day, date.month, date.weekday);
  if (!block.due) {
    block.not_due_reason = why_not_due(definition.send_date, date.day, date.month, date.weekday);
  }
  block.recipient = recipient_text(message);
  if (message.address_from_area) {
    block.sender = message.sender_address + ", the area's own address (no SENDERADDRESS)";
  }
  bool include_usable = true;
  bool base_opens = false;  // the run's opening of the base would succeed
  FidoAddress written;
  if (message.is_netmail && !definition.recipient_address.empty() &&
      !read_full_address(definition.recipient_address, written)) {
    block.problem = "RECADDRESS " + definition.recipient_address +
                    " is no address (zone:net/node[.point][@domain]); a run addresses the "
                    "netmail to " +
                    format_address(message.dest_address);
  }
  if (message.code_page_unknown) {
    block.problem = "unknown CODEPAGE " + message.unknown_code_page + "; a run prints " +
                    quoted_line(unknown_code_page_line(message.unknown_code_page));
  }
  if (message.area_missing) {
    block.area = message.area.empty()
                     ? "none given; a run prints " + quoted_line(kNoAreaLine)
                     : message.area + ", not in the area list " + disk_path(areas.source->file());
    block.problem = message.area.empty() ? "no AREA" : "area not in the area list";
  } else if (message.refusal != AreaRefusal::kNone) {
    block.area = message.area + ", " + std::string(area_refusal_text(message.refusal)) + " (" +
                 place_text(message.area_defined_at) + "); a run prints " +
                 quoted_line(area_refused_line(message.area, message.refusal));
    block.problem = "the area is " + std::string(area_refusal_text(message.refusal));
  } else {
    block.area = message.area;
    if (!settings.areas.empty() && !message.area_defined_at.file.empty()) {
      block.area += " (" + place_text(message.area_defined_at) + ")";
    }
    const BaseLocation location = base_location(message);
    int32_t& taken = numbers_taken[resolved_base_path(location)];
    const BaseReadiness base = look_at_base(location, taken);
    base_opens = !message.code_page_unknown && base.opens;
    block.base = base_text(location) +
                 (base.problem ? ": " + base.problem->words : std::string(", exists, writable"));
    const std::string hint = base.exists ? "" : create_hint(message, options.config_path);
    if (!hint.empty()) block.base += " (" + hint + ")";
    if (base.problem) block.problem = base.problem->words;
    if (base.next_number != 0) {
      block.next_number = std::to_string(base.next_number);
      if (block.due && !base.problem) ++taken;
    }
  }
  if (!message.include_file.empty()) {
    const std::optional<IncludeProblem> problem = include_file_problem(message.include_file, true);
    include_usable = !problem;
    block.include =
        disk_path(message.include_file) + (include_usable ? ", found" : ": " + problem->words);
    const bool unreadable = problem && problem->found;
    if (unreadable && !block.problem) block.problem = "include file " + problem->words;
    // The run copies the include file once the base is open, whatever the save meets
    // later; one found but not readable ends the run there.
    if (unreadable && block.due && base_opens) {
      block.stops_run =
          fatal_line(IoFailure{problem->code, "opening include file", message.include_file});
      block.problem =
          "include file " + problem->words + "; a run stops here with \"" + block.stops_run + "\"";
    }
  }
  if (options.verbose) block.text = composed_text(message, include_usable);
  if (!block.due) block.problem.reset();
  return block;
}

}  // namespace

int run_dry_run(const ToolOptions& options) {
  PreviewDate date = today_preview_date();
  if (!options.date.empty()) {
    if (const std::optional<std::string> mistake = read_preview_date(options.date, date)) {
      error_output_line("quelp: --date " + *mistake);
      return 2;
    }
  }
  ConfigFile config;
  if (const std::optional<ConfigFailure> unread =
          config.open(options.config_path, kOpenReadDenyNone)) {
    if (!unread->opening) return stops_with(unread->io);
    error_output_line("quelp: " + options.config_path + ": cannot be read (" +
                      dos_code_words(unread->io.code) + "); " +
                      unreadable_config_outcome(unread->io.code, options.config_path));
    return 1;
  }
  GeneralSettings settings;
  if (!read_general_settings(config, settings)) {
    error_output_line("quelp: " + options.config_path +
                      ": [General] lacks TMPATH, TMBBS or NUMMSGS; a run prints " +
                      quoted_line(kGeneralErrorLine));
    return 1;
  }
  output_line("Dry run of " + options.config_path + " for " + preview_date_text(date) +
              ": nothing is written.");
  if (options.date.empty() && stamped_today(options.config_path)) {
    output_line(
        "Note: the configuration's date stamp shows today, so a run today without /F "
        "posts nothing.");
  }
  output_line("");

  MessageDefinition definition;
  OutgoingMessage message;
  AreaSourceMade areas = make_area_source(settings, options.config_path);
  if (areas.fault) return stops_with(fault_failure(*areas.fault));
  int due_count = 0;
  int failed_count = 0;
  // Messages due into one *.MSG directory take consecutive numbers.
  std::map<std::string, int32_t> numbers_taken;
  int stopped_at = 0;  // the message whose include file ends the run
  for (int number = 1; number <= settings.message_count; ++number) {
    if (stopped_at != 0) {
      output_line("[MESSAGE-" + std::to_string(number) + "] not reached: a run stops at [MESSAGE-" +
                  std::to_string(stopped_at) + "]");
      output_line("");
      continue;
    }
    read_message_definition(config, static_cast<uint8_t>(number), definition, &settings);
    if (std::optional<IoFailure> failure =
            prepare_outgoing_message(settings, definition, *areas.source, message)) {
      return stops_with(*failure);
    }

    const PreviewBlock block =
        preview_block(number, definition, message, date, settings, areas, options, numbers_taken);
    if (block.due) ++due_count;
    if (block.problem) ++failed_count;
    if (!block.stops_run.empty()) stopped_at = number;
    print_preview_block(block);
  }
  std::string summary = std::to_string(due_count) + " of " +
                        std::to_string(settings.message_count) + " messages due on " +
                        preview_date_text(date) + "; ";
  if (due_count == 0) {
    summary += "nothing to post.";
  } else {
    summary += failed_count == 0 ? "all of them could be posted."
                                 : std::to_string(failed_count) + " could not be posted.";
  }
  if (stopped_at != 0) {
    summary += " A run stops at [MESSAGE-" + std::to_string(stopped_at) +
               "]: the messages after it are not reached.";
  }
  output_line(summary);
  return failed_count == 0 ? 0 : 1;
}

}  // namespace quelp
