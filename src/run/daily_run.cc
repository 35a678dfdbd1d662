// The run: once-a-day test, configuration, the loop over the messages, the end.
#include "run/daily_run.h"

#include <optional>
#include <string>
#include <vector>

#include "config/area_list.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "run/command_line.h"
#include "run/console_lines.h"
#include "run/fatal.h"
#include "run/once_a_day.h"
#include "run/poster.h"
#include "run/run_log.h"
#include "support/platform.h"

namespace quelp {

namespace {

// The stop is logged when the configuration names a log. The configuration is read only
// after the console line, which stays the run's only output.
void log_ran_today(const std::string& config_path) {
  ConfigFile config;
  if (config.open(config_path)) return;
  config.find_section("GENERAL");
  RunLog log;
  log.open(optional_value(config, "LOGFILE"));
  log.write("already ran today (configuration " + config_path + "), stopping");
}

// A run that stops before storing any message gives the configuration file back the
// stamp it had, so that the next run of the day tries again, and says so on the console
// and in the log (when there is one). `previous` is empty when this run left the stamp
// alone (a forced run on a day already stamped).
void keep_the_day(const std::string& config_path, const std::optional<uint32_t>& previous,
                  RunLog* log) {
  std::optional<IoFailure> failure;
  if (previous) failure = set_back_stamp(config_path, *previous);
  std::string line(kNothingPostedLine);
  if (failure) {
    line = "Nothing was posted, but the stamp could not be set back: error " +
           std::to_string(failure->code) + " (" + error_text(failure->code) + ") " + failure->what +
           " " + failure->path + "; use /F to post today";
  }
  console_error_line(line);
  if (log != nullptr) log->write(line);
}

}  // namespace

int run_daily(const CommandLine& command) {
  const std::string& config_path = command.config_path;
  bool ran_today = false;
  std::optional<uint32_t> previous_stamp;
  std::optional<IoFailure> failure = already_ran_today(config_path, ran_today, previous_stamp);
  // A forced run does not need the stamp: it posts, and says that the day is not marked.
  std::string stamp_problem;
  if (failure && stamp_is_ignored(*failure) && command.forced) {
    stamp_problem = "The date stamp of " + config_path +
                    " cannot be kept on this file system: posting because of /F, but every "
                    "start without /F stops with error 50";
    console_error_line(stamp_problem);
    failure.reset();
  }
  if (failure) {
    const int code = report_fatal(*failure);
    if (previous_stamp) keep_the_day(config_path, previous_stamp, nullptr);
    return code;
  }
  if (ran_today && !command.forced) {
    console_line(kAlreadyRanLine);
    log_ran_today(config_path);
    return 0;
  }

  // Exit 1 instead of 0 for a due message that was not stored, when asked for; the
  // configuration's STRICTEXIT is known only once [General] has been read.
  bool strict = command.strict;
  ConfigFile config;
  if (const std::optional<ConfigFailure> unread = config.open(config_path)) {
    if (unread->opening) {
      console_error_line(kConfigUnreadableLine);
      keep_the_day(config_path, previous_stamp, nullptr);
      return strict ? 1 : 0;
    }
    const int code = report_fatal(unread->io);
    keep_the_day(config_path, previous_stamp, nullptr);
    return code;
  }
  GeneralSettings settings;
  const bool general_complete = read_general_settings(config, settings);
  strict = strict || settings.strict_exit;
  RunLog log;
  log.open(settings.log_file);
  if (!general_complete) {
    console_error_line(kGeneralErrorLine);
    log.write("stopped: error in the [General] part of " + config_path);
    keep_the_day(config_path, previous_stamp, &log);
    return strict ? 1 : 0;
  }
  log.write("start: configuration " + config_path + (command.forced ? ", forced" : ", not forced"));
  if (!stamp_problem.empty()) log.write(stamp_problem);
  console_line(kWorkingLine);
  RunTally tally;

  // One record of each kind, overwritten for every message number.
  MessageDefinition definition;
  OutgoingMessage message;
  AreaList areas;
  for (int number = 1; number <= settings.message_count; ++number) {
    read_message_definition(config, static_cast<uint8_t>(number), definition, &settings);
    PostOutcome outcome;
    failure = prepare_outgoing_message(settings, definition, areas, message);
    if (!failure) failure = post_message(message, &outcome);
    tally.note(message, outcome);
    if (outcome.result != PostResult::kNotDue) {
      log.write(outcome_text("MESSAGE-" + std::to_string(number), message, outcome,
                             definition.code_page));
    }
    if (failure) break;
  }
  int exit_code = 0;
  if (failure) {
    exit_code = report_fatal(*failure);
    log.write(fatal_line(*failure));
    // Once a message is stored the day stays used up: a second run would post it again.
    if (tally.posted == 0) keep_the_day(config_path, previous_stamp, &log);
  } else if (strict && (tally.skipped > 0 || tally.failed > 0)) {
    exit_code = 1;
  }
  // What was stored before a fatal error is still handed to the tosser.
  append_echotoss(settings.echotoss_log, tally.echo_areas);
  log.write("end: " + tally.end_text());
  return exit_code;
}

}  // namespace quelp
