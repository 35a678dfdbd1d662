// The tools' long options: which words switch to them, and what they read.
#include "tools/tool_options.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

// Checks the command line in two stages: uses_tool_options decides whether the words belong to the
// tools at all, and parse_tool_options turns them into a ToolOptions. The parser reports a mistake
// through the error field, which stays empty on success, so the tests read mode, target and the
// other fields only together with that rule. The tables hold one command line per row, without the
// program name.
TEST(ToolOptionsTest, OnlyTheToolsWordsLeaveTheClassicCommandLine) {
  // A word counts only as a whole or with =value attached: --date=2026-02-29 switches to the tools
  // even though that day does not exist, while --checks and the bundled -nv do not. --help and
  // --force alone stay with the classic command line.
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
    // The first row has no parameters, and indexing an empty vector is undefined, so it gets a
    // label of its own.
    SCOPED_TRACE(c.parameters.empty() ? "(none)" : c.parameters[0]);
    EXPECT_EQ(uses_tool_options(c.parameters), c.tools);
  }
}

TEST(ToolOptionsTest, ValuesAndTheConfigurationPath) {
  // The bare word is the configuration path wherever it stands, but 2028-02-29 is used up as the
  // value of --date and must not be taken for a second path.
  ToolOptions o = parse_tool_options({"host.cfg", "--dry-run", "--date", "2028-02-29", "-v"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.mode, ToolMode::kDryRun);
  EXPECT_EQ(o.config_path, "host.cfg");
  EXPECT_TRUE(o.config_named);
  EXPECT_EQ(o.date, "2028-02-29");
  EXPECT_TRUE(o.verbose);

  // --read takes two values, the target and the number. The number is kept as text, and with no
  // path given config_path falls back to QUELP.CFG while config_named stays false.
  o = parse_tool_options({"--read", "QUELP.TEST", "12", "--json", "--no-kludges"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.mode, ToolMode::kRead);
  EXPECT_EQ(o.config_path, "QUELP.CFG");
  EXPECT_FALSE(o.config_named);
  EXPECT_EQ(o.target, "QUELP.TEST");
  EXPECT_EQ(o.number, "12");
  EXPECT_TRUE(o.json);
  EXPECT_TRUE(o.no_kludges);

  // Help wins over what stands beside it, whether spelled --help, -h or /?, and even when an
  // unknown option follows.
  o = parse_tool_options({"--check", "--help"});
  EXPECT_TRUE(o.help);
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(parse_tool_options({"-n", "-h", "--bogus"}).help);
  EXPECT_TRUE(parse_tool_options({"--check", "/?"}).help);

  // A leading slash does not make a word a switch: this one is a path, unlike /? above or /F in
  // the table of mistakes.
  o = parse_tool_options({"--check", "/etc/ftn/quelp.cfg"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.config_path, "/etc/ftn/quelp.cfg");

  o = parse_tool_options({"--list=host/msgs/local", "--all"});
  EXPECT_EQ(o.mode, ToolMode::kList);
  EXPECT_EQ(o.target, "host/msgs/local");
  EXPECT_TRUE(o.all);

  // The month may be left out; a following word is taken for it only in its form.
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
    // The path is part of the label because several rows start with the same word, --calendar.
    SCOPED_TRACE(c.parameters.front() + " " + c.config_path);
    o = parse_tool_options(c.parameters);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.mode, ToolMode::kCalendar);
    EXPECT_EQ(o.month, c.month);
    EXPECT_EQ(o.config_path, c.config_path);
  }

  // The word after --create is its area, and the next bare word is the configuration.
  o = parse_tool_options({"--create", "RU.SYSOP", "host.cfg"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.mode, ToolMode::kCreate);
  EXPECT_EQ(o.target, "RU.SYSOP");
  EXPECT_EQ(o.config_path, "host.cfg");
}

TEST(ToolOptionsTest, MistakesAreDescribed) {
  // Each row expects one message, even where several mistakes meet. With --strict, -f and --create
  // the first run-only option is the one named, and with --strict and --date but no action the
  // missing action is reported instead. A run-only option is quoted as typed, so /f stays /f,
  // while the action appears under its long name: -n is reported as --dry-run.
  const struct {
    std::vector<std::string> parameters;
    // For a bad date the text is the option name followed by the reason, as in "--date 2027-02-29
    // is not a date: 2027 is not a leap year".
    const char* error;
  } cases[] = {
      {{"--date", "2026-01-01"},
       "no action given (--dry-run, --check, --list, --read, --create or --calendar)"},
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
       "no action given (--dry-run, --check, --list, --read, --create or --calendar)"},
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
    // Only the error is compared; the other fields of a refused command line are left unchecked.
    EXPECT_EQ(parse_tool_options(c.parameters).error, c.error);
  }
}

}  // namespace
}  // namespace quelp
