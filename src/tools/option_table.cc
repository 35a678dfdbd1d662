// The tools' options table, the reading of the command line by it, and the option list.
#include "tools/option_table.h"

#include <iterator>

#include "run/command_line.h"
#include "support/process.h"
#include "tools/preview/preview_date.h"
#include "tools/tool_entries.h"

namespace quelp {

namespace {

// Reads the tools' options by a table whose rows state an option's flags, its values and where
// they are stored, the tool it starts and the checks it needs. parse_tool_options walks the words
// once, writes into ToolOptions through the rows' member pointers, and judges combinations and
// value contents after the walk, when all words are known. It gives back a help request, the first
// mistake or a call with its tool and options. The same rows supply the tools' part of the printed
// list, and a compile-time check keeps them consistent with what the parser relies on.
std::optional<std::string> date_problem(std::string_view value) {
  PreviewDate date;
  return read_preview_date(value, date);
}

// Four digits, "-", two digits: what the sysop meant for a month, right or wrong.
bool has_month_form(std::string_view word) {
  // The size is tested first so that word[4] exists. 2024-13 passes here and is left to
  // month_problem, while my.cfg does not look like a month at all.
  if (word.size() != 7 || word[4] != '-') return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (i != 4 && (word[i] < '0' || word[i] > '9')) return false;
  }
  return true;
}

// Only the verdict counts: the numbers read are dropped, and an empty result means that the month
// is good.
std::optional<std::string> month_problem(std::string_view value) {
  unsigned year = 0;
  unsigned month = 0;
  return read_preview_month(value, year, month);
}

// In the order of the option list. A row with an entry selects that tool.
constexpr ToolOption kToolOptions[] = {
    {.short_flag = "-n",
     .flag = "--dry-run",
     .help = "show what a run would post, and write nothing",
     .entry = run_dry_run},
    {.flag = "--date",
     .value_names = "YYYY-MM-DD",
     .help = "with --dry-run: the day to show (today when not given)",
     .values = {&ToolOptions::date},
     .only_with = "--dry-run",
     .value_problem = date_problem},
    {.short_flag = "-v",
     .flag = "--verbose",
     .help = "with --dry-run: also the full text of each message",
     .setting = &ToolOptions::verbose,
     .only_with = "--dry-run"},
    {.flag = "--check",
     .help = "check the configuration and the area list (FILE:LINE: lines)",
     .entry = run_check},
    {.flag = "--list",
     .value_names = "AREA|PATH",
     .help = "list the messages of an area's base, or of a base by its path",
     .entry = run_list,
     .values = {&ToolOptions::target}},
    {.flag = "--read",
     .value_names = "AREA NUMBER",
     .help = "show one message of an area's base",
     .entry = run_read,
     .values = {&ToolOptions::target, &ToolOptions::number}},
    {.flag = "--areas",
     .help = "list the areas the configuration's area source defines",
     .entry = run_areas},
    {.flag = "--json",
     .help = "with --list, --read, --areas or --calendar: print JSON",
     .setting = &ToolOptions::json},
    {.flag = "--no-kludges",
     .help = "with --read: leave out the control lines",
     .setting = &ToolOptions::no_kludges},
    {.flag = "--all",
     .help = "with --list: show deleted messages too",
     .setting = &ToolOptions::all},
    {.flag = "--create",
     .value_names = "AREA|PATH",
     .help = "make an empty base for an area, or at PATH.jhr, PATH.sqd or PATH/",
     .entry = run_create,
     .values = {&ToolOptions::target}},
    {.flag = "--calendar",
     .value_names = "YYYY-MM",
     .help = "each day of the month with the messages due, today marked",
     .entry = run_calendar,
     .values = {&ToolOptions::month},
     .value_optional = true,
     .value_problem = month_problem,
     .value_form = has_month_form},
};

// The options of the run itself (command_line.h reads them), listed before the tools'.
struct RunOption {
  // Text for display only; the parser asks is_run_option about these words.
  std::string_view names;
  std::string_view help;
};

constexpr RunOption kRunOptions[] = {
    {"CONFIG", "the configuration file (QUELP.CFG when none is named)"},
    {"/F, -f, --force", "post even if Quelp already ran today"},
    {"--strict", "exit 1 when a due message was not posted"},
    {"/?, -h, --help", "the usage screen; -h and --help add this list"},
    {"--version", "the version line"},
};

// "-n, --dry-run", "--read AREA NUMBER": the option as the list shows it.
std::string shown_names(const ToolOption& option) {
  std::string names;
  if (!option.short_flag.empty()) names = std::string(option.short_flag) + ", ";
  names += option.flag;
  if (!option.value_names.empty()) {
    // Brackets mark a value that may be left out: "--calendar [YYYY-MM]".
    names.append(option.value_optional ? " [" : " ").append(option.value_names);
    if (option.value_optional) names.push_back(']');
  }
  return names;
}

// Counts the blanks in value_names and adds one: "AREA NUMBER" gives 2, "AREA|PATH" gives 1. The
// names must therefore be parted by single blanks.
constexpr int value_count(const ToolOption& option) {
  if (option.value_names.empty()) return 0;
  int count = 1;
  for (char c : option.value_names) count += c == ' ' ? 1 : 0;
  return count;
}

// Every value a row names has its place, and a value check has a value to look at.
constexpr bool rows_are_whole() {
  for (const ToolOption& option : kToolOptions) {
    const int count = value_count(option);
    // The parser uses a value's position as an index into this array, so more names than places
    // would run past its end.
    if (count > static_cast<int>(std::size(option.values))) return false;
    for (int v = 0; v < count; ++v) {
      if (option.values[v] == nullptr) return false;
    }
    if (option.value_problem != nullptr && count == 0) return false;
    // The parser takes at most one optional value, and without a value_form it calls value_problem
    // to decide whether the next word is that value.
    if (option.value_optional && (count != 1 || option.value_problem == nullptr)) return false;
  }
  return true;
}
// Covers kToolOptions only; a caller that passes another table to parse_tool_options has to keep
// the same rules.
static_assert(rows_are_whole(), "a row of the tools' options lacks the place of a value");

void show_option_line(std::string_view names, std::string_view help) {
  constexpr size_t kHelpColumn = 20;
  std::string line = "  ";
  line.append(names);
  // Pads the names to 20 characters, or adds two blanks when they are too long for that. "--check"
  // gets 13 blanks; "--calendar [YYYY-MM]" is 20 long, so its help starts two columns further
  // right.
  line.append(names.size() + 2 <= kHelpColumn ? kHelpColumn - names.size() : 2, ' ');
  console_line(line + std::string(help));
}

// "a, b or c".
std::string listed(const std::vector<std::string_view>& words, std::string_view last_joint) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    // last_joint stands before the last word only and brings its own blanks; a single word gets no
    // joint.
    if (i > 0) text += i + 1 == words.size() ? std::string(last_joint) : std::string(", ");
    text += words[i];
  }
  return text;
}

// The result points into the table, which lets the parser work out the row number from it.
const ToolOption* find_option(std::string_view word, std::span<const ToolOption> table) {
  // Without an equals sign, find gives npos and the name is the whole word.
  std::string_view name = word.substr(0, word.find('='));
  for (const ToolOption& option : table) {
    // "--date=2024-01-05" matches --date, but the form with an equals sign is open to long flags
    // only.
    if (option.flag == name && (name == word || name.starts_with("--"))) return &option;
    // The empty test keeps an empty word from matching a row that has no short flag.
    if (!option.short_flag.empty() && option.short_flag == word) return &option;
  }
  return nullptr;
}

// The flags of the options that go with the tool only.
std::vector<std::string_view> only_with(std::string_view tool_flag,
                                        std::span<const ToolOption> table) {
  std::vector<std::string_view> flags;
  for (const ToolOption& option : table) {
    if (option.only_with == tool_flag) flags.push_back(option.flag);
  }
  return flags;
}

}  // namespace

// Judges each word by itself, without asking whether it stands as the value of an option before
// it.
bool uses_tool_options(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    if (find_option(parameter, kToolOptions) != nullptr) return true;
  }
  return false;
}

ToolCommand parse_tool_options(const std::vector<std::string>& parameters) {
  return parse_tool_options(parameters, kToolOptions);
}

ToolCommand parse_tool_options(const std::vector<std::string>& parameters,
                               std::span<const ToolOption> table) {
  ToolCall call;
  ToolOptions& options = call.options;
  options.config_path = std::string(kDefaultConfigPath);
  bool help = false;
  std::string mistake;  // the first one; the line is read to its end for a help request
  auto fail = [&mistake](std::string text) {
    if (mistake.empty()) mistake = std::move(text);
  };
  std::string run_option;  // the first of the options that only a run takes
  std::vector<const ToolOption*> given;
  // When an option is repeated, the later value replaces the earlier one in the options, so that
  // is the one to be checked. An empty entry means there is nothing to check.
  std::vector<std::string> last_values(table.size());  // per row: the value given last
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string& word = parameters[i];
    const ToolOption* option = find_option(word, table);
    if (option == nullptr) {
      if (word == "-h" || word == "--help" || word == "/?") {
        help = true;
      } else if (is_run_option(word)) {
        if (run_option.empty()) run_option = word;
      } else if (word.size() > 1 && word[0] == '-') {
        // A lone "-" is too short for this branch and is taken as a configuration name.
        fail("unknown option " + word);
      } else if (options.config_named) {
        // config_path already holds the default, so only config_named can tell whether a name was
        // typed.
        fail("more than one configuration file named: " + options.config_path + ", " + word);
      } else {
        options.config_path = word;
        options.config_named = true;
      }
      continue;
    }
    const std::string flag(option->flag);
    const int wanted = value_count(*option);
    std::vector<std::string> values;
    const size_t equals = word.find('=');
    if (equals != std::string::npos) {
      if (wanted == 0) {
        fail(flag + " takes no value");
        continue;
      }
      // Cut at the first equals sign; further ones belong to the value.
      values.push_back(word.substr(equals + 1));
    }
    if (option->value_optional) {
      if (values.empty() && i + 1 < parameters.size()) {
        const std::string& next = parameters[i + 1];
        // With a value_form, a word that looks like a value is taken even when wrong, so
        // "--calendar 2024-13" is reported as a bad month, while in "--calendar my.cfg" the word
        // is left to be read as the configuration. Without one, only a word that passes
        // value_problem is taken.
        if (option->value_form != nullptr ? option->value_form(next)
                                          : !option->value_problem(next)) {
          values.push_back(parameters[++i]);
        }
      }
    } else {
      // A value given after the equals sign counts as the first, so "--read=FOO 5" takes just one
      // more word. The words are taken whatever they look like, even like options.
      while (static_cast<int>(values.size()) < wanted) {
        if (i + 1 >= parameters.size()) {
          fail(flag + " needs " + (wanted == 1 ? "a value" : std::to_string(wanted) + " values"));
          break;
        }
        values.push_back(parameters[++i]);
      }
    }
    // "--date=" or "--list ''" names nothing: a mistake, never today or the current
    // directory.
    for (const std::string& value : values) {
      if (value.empty()) fail(flag + " has an empty value");
    }
    // Kept for the check after the loop, since an option may stand before its tool, as in "-v
    // --dry-run".
    given.push_back(option);
    if (option->entry != nullptr) {
      // Rows are compared by address, so naming the same tool twice is no mistake.
      if (call.tool != nullptr && call.tool != option) {
        fail(word + " cannot be combined with the option before it");
      }
      call.tool = option;
    }
    if (option->setting != nullptr) options.*(option->setting) = true;
    for (size_t v = 0; v < values.size(); ++v) options.*(option->values[v]) = values[v];
    // The pointer's distance from the table's start is the row number. Only the first value is
    // kept, so value_problem sees no second one.
    if (!values.empty()) last_values[static_cast<size_t>(option - table.data())] = values[0];
  }
  // Comes before all the verdicts, so a request for help wins over any mistake on the line.
  if (help) return OptionListRequest{};
  if (!run_option.empty() && call.tool != nullptr) {
    fail(run_option + " goes with a run, not with " + std::string(call.tool->flag));
  }
  if (call.tool == nullptr) {
    std::vector<std::string_view> tools;
    for (const ToolOption& option : table) {
      if (option.entry != nullptr) tools.push_back(option.flag);
    }
    std::string text = "no action given (";
    // fail keeps the first text, so an unknown option noted during the walk is reported rather
    // than this.
    fail(text.append(listed(tools, " or ")).append(")"));
  }
  for (const ToolOption* option : given) {
    if (call.tool != nullptr && !option->only_with.empty() &&
        option->only_with != call.tool->flag) {
      // Names all options bound to that tool, not just the one given: "--date and --verbose go
      // with --dry-run only".
      const std::vector<std::string_view> flags = only_with(option->only_with, table);
      fail(listed(flags, " and ") + (flags.size() == 1 ? " goes with " : " go with ") +
           std::string(option->only_with) + " only");
    }
  }
  for (size_t row = 0; row < table.size(); ++row) {
    const ToolOption& option = table[row];
    const std::string& value = last_values[row];
    // An empty value typed by the user has already been noted as a mistake in the loop above.
    if (option.value_problem == nullptr || value.empty()) continue;
    if (const auto problem = option.value_problem(value)) {
      // The problem text is worded to follow the flag's name.
      fail(std::string(option.flag) + " " + *problem);
    }
  }
  if (!mistake.empty()) return CommandLineMistake{mistake};
  return call;
}

// The run's own options come first, then the tools' in table order, so moving a row moves its line
// in the list.
void show_option_list() {
  console_line("");
  console_line("Options:");
  for (const RunOption& option : kRunOptions) show_option_line(option.names, option.help);
  for (const ToolOption& option : kToolOptions) show_option_line(shown_names(option), option.help);
}

}  // namespace quelp
