// Reading the tools' long options.
#include "tools/tool_options.h"

#include <string_view>

#include "run/command_line.h"
#include "tools/preview/preview_date.h"

namespace quelp {

namespace {

// Turns the words of the command line into a ToolOptions, using a table of the option words and
// how many values each takes. The parser goes through the words once, taking an option's values
// along with it, and then checks what only the whole line can show, such as options that do not go
// together. A mistake does not end the reading: it is kept in the error field, where the first one
// stays.
struct OptionWord {
  std::string_view word;
  int values;  // how many words follow as its values
  // One value that may be left out: given after "=", or as the next word when that has
  // the value's form.
  bool optional_value = false;
};

// A word added here also needs its branch in parse_tool_options, or it is accepted and does
// nothing.
constexpr OptionWord kOptionWords[] = {
    {"--dry-run", 0},    {"-n", 0},       {"--date", 1},           {"--verbose", 0}, {"-v", 0},
    {"--check", 0},      {"--list", 1},   {"--read", 2},           {"--json", 0},    {"--all", 0},
    {"--no-kludges", 0}, {"--create", 1}, {"--calendar", 0, true},
};

// The form of --calendar's month: four digits, "-", two digits. A configuration file is
// not taken for a month unless it is named so.
bool has_month_form(std::string_view word) {
  // Checks the form only: "2026-13" passes here and is left to the month check at the end of
  // parse_tool_options.
  if (word.size() != 7 || word[4] != '-') return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (i != 4 && (word[i] < '0' || word[i] > '9')) return false;
  }
  return true;
}

const OptionWord* find_option(std::string_view word) {
  // Without "=", find gives npos and the name is the whole word.
  std::string_view name = word.substr(0, word.find('='));
  for (const OptionWord& option : kOptionWords) {
    // Only long options may carry "=": "--date=2026-12-24" finds --date, while "-n=1" finds
    // nothing.
    if (option.word == name && (name == word || name.starts_with("--"))) return &option;
  }
  return nullptr;
}

void set_mode(ToolOptions& options, ToolMode mode, std::string_view word) {
  // Naming the same tool twice, as "--dry-run -n" does, is no mistake. With two different tools
  // the later one still becomes the mode.
  if (options.mode != ToolMode::kNone && options.mode != mode && options.error.empty()) {
    options.error = std::string(word) + " cannot be combined with the option before it";
  }
  options.mode = mode;
}

// The option word that names the tool.
std::string_view mode_option(ToolMode mode) {
  switch (mode) {
    case ToolMode::kDryRun:
      return "--dry-run";
    case ToolMode::kCheck:
      return "--check";
    case ToolMode::kList:
      return "--list";
    case ToolMode::kRead:
      return "--read";
    case ToolMode::kCreate:
      return "--create";
    case ToolMode::kCalendar:
      return "--calendar";
    case ToolMode::kNone:
      break;
  }
  return "";
}

}  // namespace

bool uses_tool_options(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    // The help words are not in the table, so a line with "-h" alone gives false.
    if (find_option(parameter) != nullptr) return true;
  }
  return false;
}

ToolOptions parse_tool_options(const std::vector<std::string>& parameters) {
  ToolOptions options;
  options.config_path = std::string(kDefaultConfigPath);
  // Keeps the first mistake, since later ones may only follow from it.
  auto fail = [&options](std::string text) {
    if (options.error.empty()) options.error = std::move(text);
  };
  std::string run_option;  // the first of the options that only a run takes
  for (size_t i = 0; i < parameters.size(); ++i) {
    // Stays bound to the option's own word while i moves on over its values.
    const std::string& word = parameters[i];
    const OptionWord* option = find_option(word);
    if (option == nullptr) {
      // The help words and the run's options are tried before the test for a leading "-", which
      // would call them unknown. A lone "-" passes that test and names the configuration file.
      if (word == "-h" || word == "--help" || word == "/?") {
        options.help = true;
      } else if (is_run_option(word)) {
        if (run_option.empty()) run_option = word;
      } else if (word.size() > 1 && word[0] == '-') {
        fail("unknown option " + word);
      } else if (options.config_named) {
        fail("more than one configuration file named: " + options.config_path + ", " + word);
      } else {
        options.config_path = word;
        options.config_named = true;
      }
      continue;
    }
    std::vector<std::string> values;
    const size_t equals = word.find('=');
    if (equals != std::string::npos) {
      if (option->values == 0 && !option->optional_value) {
        fail(std::string(option->word) + " takes no value");
        // Skips the setting as well: "--json=1" leaves json off.
        continue;
      }
      // Counts as the first value, so "--read=AREA 5" takes only the 5 from the next word.
      values.push_back(word.substr(equals + 1));
    }
    // In "--calendar 2026-12" the month is taken; any word of another form is left for the next
    // round, where it may name the configuration file.
    if (option->optional_value && values.empty() && i + 1 < parameters.size() &&
        has_month_form(parameters[i + 1])) {
      values.push_back(parameters[++i]);
    }
    // The following words are taken as they stand, even when they look like options.
    while (static_cast<int>(values.size()) < option->values) {
      if (i + 1 >= parameters.size()) {
        fail(std::string(option->word) + " needs " +
             (option->values == 1 ? "a value" : std::to_string(option->values) + " values"));
        // Leaves values short, which is why the branches below test its size before reading it.
        break;
      }
      values.push_back(parameters[++i]);
    }
    // "--date=" or "--list ''" names nothing: a mistake, never today or the current
    // directory.
    for (const std::string& value : values) {
      if (value.empty()) fail(std::string(option->word) + " has an empty value");
    }
    // The table's word, not the typed one, which may still have "=VALUE" attached.
    const std::string_view name = option->word;
    if (name == "--dry-run" || name == "-n") {
      set_mode(options, ToolMode::kDryRun, word);
    } else if (name == "--check") {
      set_mode(options, ToolMode::kCheck, word);
    } else if (name == "--list") {
      set_mode(options, ToolMode::kList, word);
      if (!values.empty()) options.target = values[0];
    } else if (name == "--read") {
      set_mode(options, ToolMode::kRead, word);
      if (!values.empty()) options.target = values[0];
      if (values.size() > 1) options.number = values[1];
    } else if (name == "--create") {
      set_mode(options, ToolMode::kCreate, word);
      if (!values.empty()) options.target = values[0];
    } else if (name == "--calendar") {
      set_mode(options, ToolMode::kCalendar, word);
      if (!values.empty()) options.month = values[0];
    } else if (name == "--date") {
      if (!values.empty()) options.date = values[0];
    } else if (name == "--verbose" || name == "-v") {
      options.verbose = true;
    } else if (name == "--json") {
      options.json = true;
    } else if (name == "--all") {
      options.all = true;
    } else if (name == "--no-kludges") {
      options.no_kludges = true;
    }
  }
  // Waits until all words are read, because the run's option may stand before or after the tool's.
  if (!run_option.empty() && options.mode != ToolMode::kNone) {
    fail(run_option + " goes with a run, not with " + std::string(mode_option(options.mode)));
  }
  // With "-h" alone both help and this mistake are set, so help has to be looked at before the
  // error.
  if (options.mode == ToolMode::kNone)
    fail("no action given (--dry-run, --check, --list, --read, --create or --calendar)");
  if (options.mode != ToolMode::kDryRun && (!options.date.empty() || options.verbose)) {
    fail("--date and --verbose go with --dry-run only");
  }
  // Only the check matters here: the parsed date is dropped, and options keeps the text, which
  // run_dry_run reads again.
  PreviewDate date;
  if (!options.date.empty()) {
    const std::string problem = preview_date_problem(options.date, date);
    if (!problem.empty()) fail("--date " + problem);
  }
  unsigned year = 0;
  unsigned month = 0;
  // Empty when --calendar came without a month, which is allowed.
  if (!options.month.empty()) {
    const std::string problem = preview_month_problem(options.month, year, month);
    if (!problem.empty()) fail("--calendar " + problem);
  }
  return options;
}

}  // namespace quelp
