// Command line and usage screen.
#include "run/command_line.h"

#include "support/platform.h"
#include "support/text_format.h"
#include "support/version.h"

namespace quelp {

namespace {

// Turns the words of the command line into one CommandLine record and prints the answers that need
// no run. A single pass over the words only sets flags and keeps the first mistake; the action is
// chosen after the pass, so word order does not change which action wins. The printing functions
// decide nothing and leave it to the caller to act.
constexpr size_t kConfigPathLength = 255;

bool is_force_switch(const std::string& word) {
  return word == "/F" || word == "/f" || word == "-f" || word == "--force";
}

// "/?", and the DOS habit of any word with a question mark ("?", "HELP?"); a word
// beginning with "/" is a path unless it is "/?" itself.
bool asks_for_usage(const std::string& word) {
  if (word == "/?") return true;
  return word.find('?') != std::string::npos && !word.starts_with('/');
}

}  // namespace

bool is_run_option(const std::string& word) {
  return is_force_switch(word) || word == "--strict";
}

CommandLine interpret_command_line(const std::vector<std::string>& parameters) {
  CommandLine result;
  bool usage = false;
  bool version = false;
  bool config_named = false;
  auto mistake = [&result](std::string text) {
    // The first mistake stays: "-x -y" reports "unknown option -x".
    if (result.mistake.empty()) result.mistake = std::move(text);
  };
  for (const std::string& word : parameters) {
    if (is_force_switch(word)) {
      result.forced = true;
    } else if (word == "--strict") {
      result.strict = true;
    } else if (word == "-h" || word == "--help") {
      usage = true;
      result.option_list = true;
    } else if (asks_for_usage(word)) {
      // Tested before the "-" branch below, so "-x?" asks for the usage screen and is no unknown
      // option. A lone "-" passes both tests and ends up as the configuration path.
      usage = true;
    } else if (word == "--version") {
      version = true;
    } else if (word.size() > 1 && word[0] == '-') {
      mistake("unknown option " + word);
    } else if (config_named) {
      mistake("more than one configuration file named: " + result.config_path + ", " + word);
    } else {
      // An empty word lands here too. It counts as the one named, so the path stays empty and the
      // default is not used.
      result.config_path = word;
      config_named = true;
    }
  }
  // Asking for help wins over whatever else the line holds, and a mistake over a version.
  if (usage) {
    // "--version -x" ends as kMistake, "--version /?" as kUsage; when no branch applies, the
    // action keeps its initial kRun.
    result.action = StartAction::kUsage;
  } else if (!result.mistake.empty()) {
    result.action = StartAction::kMistake;
  } else if (version) {
    result.action = StartAction::kVersion;
  }
  result.config_path = config_named ? cut_text(result.config_path, kConfigPathLength)
                                    : std::string(kDefaultConfigPath);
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

int report_command_line_mistake(std::string_view mistake) {
  error_output_line("quelp: " + std::string(mistake));
  error_output_line("Try 'quelp --help' for the list of options.");
  return 2;
}

}  // namespace quelp
