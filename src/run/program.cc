// The main sequence.
#include "run/program.h"

#include <optional>
#include <string>
#include <vector>

#include "config/area_list.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "run/command_line.h"
#include "run/fatal.h"
#include "run/poster.h"
#include "run/run_log.h"
#include "run/tools.h"
#include "support/platform.h"

namespace quelp {

namespace {

// The stop is logged when the configuration names a log. The configuration is read only
// after the console line, which stays the run's only output.
void log_ran_today(const std::string& config_path) {
  ConfigFile config(config_path);
  if (config.error || config.failure()) return;
  config.find_section("GENERAL");
  RunLog log;
  log.open(optional_value(config, "LOGFILE"));
  log.write("already ran today (configuration " + config_path + "), stopping");
}

}  // namespace

int run_program(int argc, char** argv) {
  guard_standard_descriptors();
  ignore_broken_pipe();
  install_out_of_memory_handler();
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);

  // The sysop tools' long options switch to their own rules; without them the classic
  // command line holds.
  if (uses_tool_options(parameters)) return run_tool(parse_tool_options(parameters));

  std::string config_path;
  std::optional<IoFailure> failure;
  switch (parse_command_line(parameters, config_path, failure)) {
    case SkipCause::kUsage:
      return 0;
    case SkipCause::kRanToday:
      console_line("Already ran today, so skipping now.");
      log_ran_today(config_path);
      return 0;
    case SkipCause::kFailed:
      return report_fatal(*failure);
    case SkipCause::kNone:
      break;
  }

  ConfigFile config(config_path);
  if (config.failure()) return report_fatal(*config.failure());
  if (config.error) {
    console_line("Error opening configfile...");
    return 0;
  }
  GeneralSettings settings;
  read_general_settings(config, settings);
  RunLog log;
  log.open(settings.log_file);
  if (config.error) {
    console_line("There is an error in the [General] part of the config file");
    log.write("stopped: error in the [General] part of " + config_path);
    return 0;
  }
  log.write("start: configuration " + config_path +
            (interpret_command_line(parameters).forced ? ", forced" : ", not forced"));
  console_write("Quelp: ");
  console_line("working...");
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
  }
  // What was stored before a fatal error is still handed to the tosser.
  append_echotoss(settings.echotoss_log, tally.echo_areas);
  log.write("end: " + tally.end_text());
  return exit_code;
}

}  // namespace quelp
