// The tools' options table: which words switch to it, what it reads, the mistakes it
// names, and the option list printed from it.
#include "tools/option_table.h"

#include <gtest/gtest.h>

#include "support/version.h"
#include "test_util.h"
#include "tool_host.h"
#include "tools/tool_entries.h"

namespace quelp {
namespace {

// The options of a line that selects a tool (an empty call, after a failed expectation,
// for one that does not).
ToolCall called(const std::vector<std::string>& parameters) {
  // The parse result stays in a named local because get_if returns a pointer into it; a temporary
  // would be gone before the pointer is read.
  const ToolCommand command = parse_tool_options(parameters);
  const ToolCall* call = std::get_if<ToolCall>(&command);
  // EXPECT, not ASSERT: gtest's fatal assertions need a function that returns void. The message
  // reads parameters[0] when the expectation fails, so callers pass at least one word.
  EXPECT_NE(call, nullptr) << parameters[0];
  return call != nullptr ? *call : ToolCall{};
}

// Returns the mistake's words. A line that parses and a request for help both give "(no mistake)",
// so a failed comparison in a test prints something readable instead of reading through a null
// pointer.
std::string mistake(const std::vector<std::string>& parameters) {
  const ToolCommand command = parse_tool_options(parameters);
  const CommandLineMistake* found = std::get_if<CommandLineMistake>(&command);
  return found != nullptr ? found->words : "(no mistake)";
}

bool asks_for_help(const std::vector<std::string>& parameters) {
  return std::holds_alternative<OptionListRequest>(parse_tool_options(parameters));
}

// uses_tool_options only decides which parser gets the line, so it matches words and judges no
// values: --date=2026-02-29 counts although that day does not exist. The match is on the whole
// word up to any "=", so --checks and -nv stay with the classic command line, as do --help,
// --version and --force when they stand alone.
TEST(OptionTableTest, OnlyTheToolsWordsLeaveTheClassicCommandLine) {
  const struct {
    std::vector<std::string> parameters;
    bool tools;
  } cases[] = {
      {{}, false},
      {{"MY.CFG", "/F"}, false},
      {{"--help"}, false},
      {{"--version"}, false},
      {{"--force"}, false},
      {{"-n"}, true},
      {{"MY.CFG", "--dry-run"}, true},
      {{"--date=2026-02-29"}, true},
      {{"--check"}, true},
      {{"--list", "NETMAIL"}, true},
      {{"MY.CFG", "--create", "RU.SYSOP"}, true},
      {{"--checks"}, false},
      {{"-nv"}, false},
  };
  for (const auto& c : cases) {
    // The first row has no words at all, hence the test for empty before [0].
    SCOPED_TRACE(c.parameters.empty() ? "(none)" : c.parameters[0]);
    EXPECT_EQ(uses_tool_options(c.parameters), c.tools);
  }
}

// Entries are compared as function pointers and none is called, so no tool runs here.
TEST(OptionTableTest, EachToolsFlagSelectsItsEntry) {
  const struct {
    std::vector<std::string> parameters;
    ToolEntry entry;
  } cases[] = {
      {{"-n"}, run_dry_run},
      {{"--dry-run", "-n"}, run_dry_run},  // the same tool twice
      {{"--check"}, run_check},
      {{"--list", "LOCAL"}, run_list},
      {{"--read", "LOCAL", "1"}, run_read},
      {{"--create", "LOCAL"}, run_create},
      {{"--calendar"}, run_calendar},
      {{"--calendar", "2027-03", "--json"}, run_calendar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters[0]);
    const ToolCall call = called(c.parameters);
    // Must be fatal: called() hands back an empty call after a failed expectation, and the next
    // line reads through its tool pointer.
    ASSERT_NE(call.tool, nullptr);
    EXPECT_EQ(call.tool->entry, c.entry);
  }
}

TEST(OptionTableTest, ValuesAndTheConfigurationPath) {
  // Each assignment to o replaces the whole structure, so a later check cannot pass on a value
  // left by an earlier line. Here --date takes the following word, and host.cfg, which belongs to
  // no option, becomes the configuration path.
  ToolOptions o = called({"host.cfg", "--dry-run", "--date", "2028-02-29", "-v"}).options;
  EXPECT_EQ(o.config_path, "host.cfg");
  // config_named tells a path given on the line from the default: the next line parsed names no
  // file and gets QUELP.CFG with this flag false.
  EXPECT_TRUE(o.config_named);
  EXPECT_EQ(o.date, "2028-02-29");
  EXPECT_TRUE(o.verbose);

  // --read takes two words in order, the first into target and the second into number, which is
  // compared as text here. Options that were not given must stay false.
  o = called({"--read", "QUELP.TEST", "12", "--json", "--no-kludges"}).options;
  EXPECT_EQ(o.config_path, "QUELP.CFG");
  EXPECT_FALSE(o.config_named);
  EXPECT_EQ(o.target, "QUELP.TEST");
  EXPECT_EQ(o.number, "12");
  EXPECT_TRUE(o.json);
  EXPECT_TRUE(o.no_kludges);
  EXPECT_FALSE(o.all);
  EXPECT_FALSE(o.verbose);

  // --check takes no value, so the word after it is free to be the configuration path.
  o = called({"--check", "/etc/ftn/quelp.cfg"}).options;
  EXPECT_EQ(o.config_path, "/etc/ftn/quelp.cfg");

  o = called({"--list=host/msgs/local", "--all"}).options;
  EXPECT_EQ(o.target, "host/msgs/local");
  EXPECT_TRUE(o.all);

  // The month may be left out; a next word is taken for it only when it is one.
  const struct {
    std::vector<std::string> parameters;
    const char* month;
    const char* config_path;
  } calendars[] = {
      {{"--calendar"}, "", "QUELP.CFG"},
      {{"--calendar", "2027-03", "host.cfg"}, "2027-03", "host.cfg"},
      {{"--calendar=2027-03", "--json"}, "2027-03", "QUELP.CFG"},
      {{"--calendar", "host.cfg"}, "", "host.cfg"},
      {{"host.cfg", "--calendar", "--json"}, "", "host.cfg"},
  };
  for (const auto& c : calendars) {
    // Labelled by the last word, since the first is --calendar in most rows and would not tell
    // them apart.
    SCOPED_TRACE(c.parameters.back());
    o = called(c.parameters).options;
    EXPECT_EQ(o.month, c.month);
    EXPECT_EQ(o.config_path, c.config_path);
  }

  // --create takes exactly one value, so the second word after it falls through to the
  // configuration path.
  o = called({"--create", "RU.SYSOP", "host.cfg"}).options;
  EXPECT_EQ(o.target, "RU.SYSOP");
  EXPECT_EQ(o.config_path, "host.cfg");
}

// Asking for help wins over whatever else the line holds, mistakes included.
TEST(OptionTableTest, HelpWinsOverEverythingElse) {
  // The rows put the request after a tool's flag, before an unknown option and after a complete
  // --date. With "=yes" attached the word is no longer a request for help.
  EXPECT_TRUE(asks_for_help({"--check", "--help"}));
  EXPECT_TRUE(asks_for_help({"-n", "-h", "--bogus"}));
  EXPECT_TRUE(asks_for_help({"--check", "/?"}));
  EXPECT_TRUE(asks_for_help({"--date", "2026-01-01", "--help"}));
  EXPECT_FALSE(asks_for_help({"--check", "--help=yes"}));
}

// The rows also fix which mistake is named when several could be. --strict with --date but no tool
// reports the missing action, not the misplaced --strict, and of --strict and -f before --create
// the first is named. An option that goes with a run is quoted as typed (/F or /f), while the tool
// appears under its long flag, so -n reads as --dry-run.
TEST(OptionTableTest, MistakesAreDescribed) {
  const struct {
    std::vector<std::string> parameters;
    const char* error;
  } cases[] = {
      {{"--date", "2026-01-01"},
       "no action given (--dry-run, --check, --list, --read, --areas, --create or --calendar)"},
      {{"--create"}, "--create needs a value"},
      {{"--list", "A", "--create", "B"}, "--create cannot be combined with the option before it"},
      {{"--check", "--bogus"}, "unknown option --bogus"},
      {{"A.CFG", "B.CFG", "--check"}, "more than one configuration file named: A.CFG, B.CFG"},
      {{"--read", "AREA"}, "--read needs 2 values"},
      {{"--dry-run", "--date"}, "--date needs a value"},
      {{"--check=yes"}, "--check takes no value"},
      {{"--check", "--dry-run"}, "--dry-run cannot be combined with the option before it"},
      {{"-n", "--date", "2027-02-29"}, "--date 2027-02-29 is not a date: 2027 is not a leap year"},
      {{"-n", "--date", "2027-13-01"}, "--date 2027-13-01 is not a date: there is no month 13"},
      {{"-n", "--date=24.12.2026"}, "--date 24.12.2026 is no date of the form YYYY-MM-DD"},
      {{"--check", "-v"}, "--date and --verbose go with --dry-run only"},
      {{"--check", "--date", "2026-01-01"}, "--date and --verbose go with --dry-run only"},
      {{"--check", "/F"}, "/F goes with a run, not with --check"},
      {{"/f", "-n"}, "/f goes with a run, not with --dry-run"},
      {{"--list", "LOCAL", "--force"}, "--force goes with a run, not with --list"},
      {{"--strict", "-f", "--create", "LOCAL"}, "--strict goes with a run, not with --create"},
      {{"--strict", "--date", "2026-01-01"},
       "no action given (--dry-run, --check, --list, --read, --areas, --create or --calendar)"},
      // An empty value names nothing: never today, nor the current directory.
      {{"-n", "--date="}, "--date has an empty value"},
      {{"-n", "--date", ""}, "--date has an empty value"},
      {{"--list="}, "--list has an empty value"},
      {{"--create", ""}, "--create has an empty value"},
      {{"--read=", "5"}, "--read has an empty value"},
      {{"--read", "LOCAL", ""}, "--read has an empty value"},
      {{"--calendar", "2026-13"}, "--calendar 2026-13 is not a month: there is no month 13"},
      {{"--calendar=0000-05"}, "--calendar 0000-05 is not a month: there is no year 0000"},
      {{"--calendar=2026-1"}, "--calendar 2026-1 is no month of the form YYYY-MM"},
      {{"--calendar="}, "--calendar has an empty value"},
      {{"--calendar", "--date", "2026-01-01"}, "--date and --verbose go with --dry-run only"},
      {{"--calendar", "--check"}, "--check cannot be combined with the option before it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(mistake(c.parameters), c.error);
  }
}

// A table of the test's own: the rules of the parser hold for any rows.
std::optional<std::string> month_problem(std::string_view value) {
  // Checks the shape only: seven characters with a dash at index 4. "2026-03" passes, while
  // "March" (five) and "my.cfg" (six) do not. An empty optional means the value is acceptable;
  // otherwise the parser puts the flag before the returned words, giving "--month March is no
  // month".
  if (value.size() == 7 && value[4] == '-') return std::nullopt;
  return std::string(value) + " is no month";
}
// This entry and other_entry are never called here. They are two functions because the tests tell
// the selected rows apart by address.
int month_entry(const ToolOptions&) {
  return 0;
}
int other_entry(const ToolOptions&) {
  return 0;
}
// A row with an entry selects a tool, one with a setting switches on a bool member, and one with
// values stores words in the listed members. Designated initializers must follow the order in
// which ToolOption declares its fields, so keep that order when adding to a row.
constexpr ToolOption kTestTable[] = {
    {.flag = "--month",
     .value_names = "YYYY-MM",
     .entry = month_entry,
     .values = {&ToolOptions::date},
     .value_optional = true,
     .value_problem = month_problem},
    {.short_flag = "-w",
     .flag = "--wide",
     .setting = &ToolOptions::verbose,
     .only_with = "--month"},
    {.flag = "--other", .entry = other_entry},
    // Into the same field as --month's value, without its check.
    {.flag = "--note", .value_names = "TEXT", .values = {&ToolOptions::date}},
};

// An optional value is taken from the next word only if value_problem accepts it. "--month my.cfg"
// therefore leaves date empty and makes my.cfg the configuration, while "--other 2026-03" treats
// the month as a file name because --other takes no value. In "--month --note" the text ends up in
// date unchecked: the check belongs to the row that reads the value, not to the field.
TEST(OptionTableTest, AnyTableDrivesTheRules) {
  const struct {
    std::vector<std::string> parameters;
    ToolEntry entry;
    const char* date;
    const char* config_path;
  } calls[] = {
      {{"--month"}, month_entry, "", "QUELP.CFG"},
      {{"--month", "2026-03"}, month_entry, "2026-03", "QUELP.CFG"},
      {{"--month", "my.cfg"}, month_entry, "", "my.cfg"},  // no month: the configuration
      {{"my.cfg", "--month=2026-03", "-w"}, month_entry, "2026-03", "my.cfg"},
      {{"--other", "2026-03"}, other_entry, "", "2026-03"},
      {{"--month", "--note", "any text"}, month_entry, "any text", "QUELP.CFG"},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.parameters.back());
    // The second argument replaces the built-in table that the one-argument calls above use.
    const ToolCommand command = parse_tool_options(c.parameters, kTestTable);
    const ToolCall* call = std::get_if<ToolCall>(&command);
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->tool->entry, c.entry);
    EXPECT_EQ(call->options.date, c.date);
    EXPECT_EQ(call->options.config_path, c.config_path);
  }
  // With "=" the value is bound to its flag, so --month=March is a mistake, where a separate
  // unacceptable word would be left for the configuration path. "-w" alone reports the missing
  // action before its only_with rule, and that message lists just the rows that have an entry.
  const struct {
    std::vector<std::string> parameters;
    const char* mistake;
  } mistakes[] = {
      {{"--month=March"}, "--month March is no month"},
      {{"--month="}, "--month has an empty value"},
      {{"-w"}, "no action given (--month or --other)"},
      {{"--other", "--wide"}, "--wide goes with --month only"},
      {{"--month", "--other"}, "--other cannot be combined with the option before it"},
      {{"--wide=yes", "--month"}, "--wide takes no value"},
  };
  for (const auto& c : mistakes) {
    SCOPED_TRACE(c.mistake);
    const ToolCommand command = parse_tool_options(c.parameters, kTestTable);
    const CommandLineMistake* found = std::get_if<CommandLineMistake>(&command);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->words, c.mistake);
  }
}

// The option list is printed from the table; these are its bytes, usage screen first, for
// every spelling of the help request among the tools' options.
TEST(OptionTableTest, TheOptionListOnTheConsole) {
  // The version line and the notice come from the program's constants, so changing either does not
  // break this test. The rest is spelled out and must match byte for byte, column padding
  // included.
  const std::string expected =
      std::string("\n") + std::string(kVersionLine) + "  " + std::string(kMakersNotice) +
      "\n"
      "\n"
      "Usage : QUELP [CONFIG.INI] [/?] [/F]\n"
      "\n"
      "        /F to Force Quelp to run even if it already ran today\n"
      "\n"
      "Options:\n"
      "  CONFIG              the configuration file (QUELP.CFG when none "
      "is named)\n"
      "  /F, -f, --force     post even if Quelp already ran today\n"
      "  --strict            exit 1 when a due message was not posted\n"
      "  /?, -h, --help      the usage screen; -h and --help add this "
      "list\n"
      "  --version           the version line\n"
      "  -n, --dry-run       show what a run would post, and write "
      "nothing\n"
      "  --date YYYY-MM-DD   with --dry-run: the day to show (today when "
      "not given)\n"
      "  -v, --verbose       with --dry-run: also the full text of each "
      "message\n"
      "  --check             check the configuration and the area list "
      "(FILE:LINE: lines)\n"
      "  --list AREA|PATH    list the messages of an area's base, or of a "
      "base by its path\n"
      "  --read AREA NUMBER  show one message of an area's base\n"
      "  --areas             list the areas the configuration's area source "
      "defines\n"
      "  --json              with --list, --read, --areas or --calendar: print JSON\n"
      "  --no-kludges        with --read: leave out the control lines\n"
      "  --all               with --list: show deleted messages too\n"
      "  --create AREA|PATH  make an empty base for an area, or at "
      "PATH.jhr, PATH.sqd or PATH/\n"
      "  --calendar [YYYY-MM]  each day of the month with the messages due, today marked\n";
  // No configuration is written here, so the help has to come without one, even for the line that
  // names MY.CFG.
  testing::TempDir dir;
  // "/?" is missing on purpose from these lines: by the text above it shows the usage screen, and
  // only -h and --help add the list.
  for (const char* arguments :
       {"--help", "-h", "--check --help", "-n -h --bogus", "MY.CFG /F -h"}) {
    SCOPED_TRACE(arguments);
    const testing::ToolRun run = testing::run_tool(dir.path(), arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
  }
}

// Help exits with 0 and writes to standard output alone; a mistake exits with 2, leaves standard
// output empty and puts its line and the hint on standard error.
TEST(OptionTableTest, AMistakeEndsWithItsLineAndTwo) {
  testing::TempDir dir;
  const testing::ToolRun run = testing::run_tool(dir.path(), "--check --bogus");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quelp: unknown option --bogus\nTry 'quelp --help' for the list of options.\n");
}

}  // namespace
}  // namespace quelp
