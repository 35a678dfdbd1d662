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
#include "run/tools.h"
#include "support/platform.h"

namespace quelp {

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
  if (config.error) {
    console_line("There is an error in the [General] part of the config file");
    return 0;
  }
  console_write("Quelp: ");
  console_line("working...");

  // One record of each kind, overwritten for every message number.
  MessageDefinition definition;
  OutgoingMessage message;
  AreaList areas;
  for (int number = 1; number <= settings.message_count; ++number) {
    read_message_definition(config, static_cast<uint8_t>(number), definition);
    failure = prepare_outgoing_message(settings, definition, areas, message);
    if (!failure) failure = post_message(message);
    if (failure) return report_fatal(*failure);
  }
  return 0;
}

}  // namespace quelp
