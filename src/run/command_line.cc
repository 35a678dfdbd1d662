// Command line and usage screen.
#include "run/command_line.h"

#include "run/once_a_day.h"
#include "run/option_list.h"
#include "run/version.h"
#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr size_t kConfigPathLength = 255;

bool is_force_switch(const std::string& parameter) {
  return upper_case(parameter) == "/F" || parameter == "-f" || parameter == "--force";
}

}  // namespace

CommandLine interpret_command_line(const std::vector<std::string>& parameters) {
  CommandLine result;
  std::string first = parameters.empty() ? std::string() : parameters[0];
  if (parameters.size() > 2 || first.find('?') != std::string::npos || first == "-h" ||
      first == "--help") {
    result.action = StartAction::kUsage;
    // The Linux way of asking also lists the options; "/?" and the other cases keep
    // the six lines alone.
    result.option_list = parameters.size() <= 2 && (first == "-h" || first == "--help");
    return result;
  }
  if (first == "--version") {
    result.action = StartAction::kVersion;
    return result;
  }
  bool first_forces = !parameters.empty() && is_force_switch(first);
  result.config_path = !parameters.empty() && !first_forces ? cut_text(first, kConfigPathLength)
                                                            : std::string(kDefaultConfigPath);
  result.forced = first_forces || (parameters.size() == 2 && is_force_switch(parameters[1]));
  return result;
}

void show_usage() {
  console_line("");
  console_line(std::string(kVersionLine) + "  " + std::string(kMakersNotice));
  console_line("");
  console_line("Usage : QUELP [CONFIG.INI] [/?] [/F]");
  console_line("");
  console_line("        /F to Force Quelp to run even if it already ran today");
}

void show_version() {
  console_line(std::string(kVersionLine) + "  " + std::string(kMakersNotice));
}

SkipCause parse_command_line(const std::vector<std::string>& parameters, std::string& config_path,
                             std::optional<IoFailure>& failure) {
  CommandLine command = interpret_command_line(parameters);
  switch (command.action) {
    case StartAction::kUsage:
      show_usage();
      if (command.option_list) show_option_list();
      return SkipCause::kUsage;
    case StartAction::kVersion:
      show_version();
      return SkipCause::kUsage;
    case StartAction::kRun:
      break;
  }
  config_path = command.config_path;
  bool ran_today = false;
  failure = already_ran_today(config_path, ran_today);
  if (failure) return SkipCause::kFailed;
  if (!ran_today) return SkipCause::kNone;
  return command.forced ? SkipCause::kNone : SkipCause::kRanToday;
}

}  // namespace quelp
