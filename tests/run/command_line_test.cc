// The command line: which configuration file, forced or strict, usage and version
// screens, and the mistakes, whatever the order of the words.
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

// Labels a table row for failure messages: each word goes in brackets with a space after it, so
// {"MY.CFG", "/F"} gives "[MY.CFG] [/F] ". A word longer than 20 characters shows only its first
// 20, and an empty list gives an empty text.
std::string shown(const std::vector<std::string>& parameters) {
  std::string text;
  // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict in "[" + text.
  for (const std::string& p : parameters) text.append("[").append(p, 0, 20).append("] ");
  return text;
}

// A row without a path word expects QUELP.CFG, and a repeated force switch counts as one. The
// match is on the exact word: "/F" and "/f" force the run, while "/FORCE" and a lone "-" are taken
// as paths.
TEST(CommandLineTest, RunsInAnyOrder) {
  struct Case {
    // Rows fill the members by position, and the two flags are both bool, so swapping forced and
    // strict here would still compile and silently turn the expectations round.
    std::vector<std::string> parameters;
    const char* path;
    bool forced;
    bool strict;
  };
  const Case cases[] = {
      {{}, "QUELP.CFG", false, false},
      {{"MY.CFG"}, "MY.CFG", false, false},
      {{"my.cfg"}, "my.cfg", false, false},  // the path as typed
      {{"/F"}, "QUELP.CFG", true, false},
      {{"/f"}, "QUELP.CFG", true, false},
      {{"-f"}, "QUELP.CFG", true, false},
      {{"--force"}, "QUELP.CFG", true, false},
      {{"MY.CFG", "/F"}, "MY.CFG", true, false},
      {{"MY.CFG", "/f"}, "MY.CFG", true, false},
      {{"MY.CFG", "-f"}, "MY.CFG", true, false},
      {{"MY.CFG", "--force"}, "MY.CFG", true, false},
      {{"/F", "MY.CFG"}, "MY.CFG", true, false},
      {{"-f", "b/q.cfg"}, "b/q.cfg", true, false},
      {{"--force", "MY.CFG"}, "MY.CFG", true, false},
      {{"/F", "/F", "/F"}, "QUELP.CFG", true, false},
      {{"--strict"}, "QUELP.CFG", false, true},
      {{"-f", "MY.CFG", "--strict"}, "MY.CFG", true, true},
      {{"--strict", "/F", "MY.CFG"}, "MY.CFG", true, true},
      {{"MY.CFG", "--strict"}, "MY.CFG", false, true},
      // Any other word beginning with "/" is a path: an absolute configuration path.
      {{"/etc/ftn/quelp.cfg"}, "/etc/ftn/quelp.cfg", false, false},
      {{"/FORCE"}, "/FORCE", false, false},
      {{"/F", "/etc/ftn/quelp.cfg"}, "/etc/ftn/quelp.cfg", true, false},
      {{"-"}, "-", false, false},
  };
  for (const Case& c : cases) {
    // The trace lasts for one pass of the loop, so a failure below names only the row that caused
    // it.
    SCOPED_TRACE(shown(c.parameters));
    CommandLine command = interpret_command_line(c.parameters);
    // On a failure the parser's own mistake text is printed too, which tells why a row was
    // refused.
    EXPECT_EQ(command.action, StartAction::kRun) << command.mistake;
    EXPECT_EQ(command.config_path, c.path);
    EXPECT_EQ(command.forced, c.forced);
    EXPECT_EQ(command.strict, c.strict);
  }
}

// 300 characters come back as the first 255, and the overlong path is still a run, not a mistake.
TEST(CommandLineTest, ALongPathIsCut) {
  CommandLine command = interpret_command_line({"-f", std::string(300, 'p')});
  EXPECT_EQ(command.action, StartAction::kRun);
  EXPECT_EQ(command.config_path, std::string(255, 'p'));
}

// Help is found wherever it stands and outranks mistakes. The version does not: "--version" with
// "--bogus" is expected as a mistake in the next test.
TEST(CommandLineTest, UsageAndVersion) {
  const StartAction usage = StartAction::kUsage;
  const StartAction version = StartAction::kVersion;
  const struct {
    std::vector<std::string> parameters;
    StartAction action;
    // True for each row with "-h" or "--help", even next to "/?"; the "/?", "?" and "HELP?" forms
    // alone leave it false.
    bool option_list;
  } cases[] = {
      {{"/?"}, usage, false},
      {{"HELP?"}, usage, false},
      {{"?"}, usage, false},
      {{"?", "/F"}, usage, false},
      {{"MY.CFG", "/?"}, usage, false},
      {{"MY.CFG", "?"}, usage, false},
      {{"-h"}, usage, true},
      {{"--help"}, usage, true},
      {{"--help", "/F"}, usage, true},
      {{"MY.CFG", "-h"}, usage, true},
      {{"-h", "A", "B"}, usage, true},       // help wins over the mistake
      {{"--bogus", "--help"}, usage, true},  // and over an unknown option
      {{"/?", "-h"}, usage, true},
      {{"--version"}, version, false},
      {{"MY.CFG", "--version"}, version, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.parameters));
    CommandLine command = interpret_command_line(c.parameters);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.option_list, c.option_list);
  }
  // A word beginning with "/" is a path even with a question mark in it.
  EXPECT_EQ(interpret_command_line({"/srv/what?.cfg"}).action, StartAction::kRun);
}

// Only the first problem is told: "--bogus" before "-x" names "--bogus", and three paths A, B, C
// name just A and B. Case matters after a dash, so "-F" is unknown although "-f" forces.
TEST(CommandLineTest, MistakesAreDescribed) {
  const struct {
    std::vector<std::string> parameters;
    const char* mistake;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "MY.CFG"}, "unknown option -x"},
      {{"MY.CFG", "-F"}, "unknown option -F"},
      {{"--force=yes"}, "unknown option --force=yes"},
      {{"--strict", "--bogus", "-x"}, "unknown option --bogus"},
      {{"--version", "--bogus"}, "unknown option --bogus"},
      {{"A.CFG", "B.CFG"}, "more than one configuration file named: A.CFG, B.CFG"},
      {{"A", "B", "C"}, "more than one configuration file named: A, B"},
      {{"MY.CFG", "/FORCE"}, "more than one configuration file named: MY.CFG, /FORCE"},
      {{"/etc/a.cfg", "-f", "/etc/b.cfg"},
       "more than one configuration file named: /etc/a.cfg, /etc/b.cfg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.parameters));
    CommandLine command = interpret_command_line(c.parameters);
    EXPECT_EQ(command.action, StartAction::kMistake);
    // The whole text is compared, so a change of wording in the parser has to be made in these
    // rows as well.
    EXPECT_EQ(command.mistake, c.mistake);
  }
}

}  // namespace
}  // namespace quelp
