// The command line: which configuration file, forced or not, usage and version screens.
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

TEST(CommandLineTest, Table) {
  struct Case {
    std::vector<std::string> parameters;
    StartAction action;
    const char* path;  // for a run
    bool forced;
  };
  const StartAction run = StartAction::kRun;
  const StartAction usage = StartAction::kUsage;
  const Case cases[] = {
      {{}, run, "QUELP.CFG", false},
      {{"MY.CFG"}, run, "MY.CFG", false},
      {{"/F"}, run, "QUELP.CFG", true},
      {{"/f"}, run, "QUELP.CFG", true},
      {{"MY.CFG", "/F"}, run, "MY.CFG", true},
      {{"MY.CFG", "/f"}, run, "MY.CFG", true},
      {{"/F", "MY.CFG"}, run, "QUELP.CFG", true},
      {{"MY.CFG", "X"}, run, "MY.CFG", false},
      {{"/FORCE"}, run, "/FORCE", false},
      {{"MY.CFG", "/FORCE"}, run, "MY.CFG", false},
      {{"my.cfg"}, run, "my.cfg", false},  // the path as typed
      {{"MY.CFG", "?"}, run, "MY.CFG", false},
      {{"MY.CFG", "/?"}, run, "MY.CFG", false},
      {{"-f"}, run, "QUELP.CFG", true},
      {{"--force"}, run, "QUELP.CFG", true},
      {{"MY.CFG", "-f"}, run, "MY.CFG", true},
      {{"MY.CFG", "--force"}, run, "MY.CFG", true},
      {{"-F"}, run, "-F", false},
      {{"/?"}, usage, "", false},
      {{"HELP?"}, usage, "", false},
      {{"?", "/F"}, usage, "", false},
      {{"A", "B", "C"}, usage, "", false},
      {{"/F", "/F", "/F"}, usage, "", false},
      {{"-h"}, usage, "", false},
      {{"--help"}, usage, "", false},
      {{"--help", "/F"}, usage, "", false},
      {{"MY.CFG", "-h"}, run, "MY.CFG", false},
      {{"--version"}, StartAction::kVersion, "", false},
      {{std::string(300, 'p')}, run, "", false},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict in "[" + text.
    for (const std::string& p : c.parameters) shown.append("[").append(p, 0, 20).append("] ");
    SCOPED_TRACE(shown);
    CommandLine command = interpret_command_line(c.parameters);
    EXPECT_EQ(command.action, c.action);
    if (c.action != run) continue;
    if (c.parameters.size() == 1 && c.parameters[0].size() == 300) {
      EXPECT_EQ(command.config_path, std::string(255, 'p'));
    } else {
      EXPECT_EQ(command.config_path, c.path);
    }
    EXPECT_EQ(command.forced, c.forced);
  }
}

TEST(CommandLineTest, OnlyDashHAndDashDashHelpAddTheOptionList) {
  const struct {
    std::vector<std::string> parameters;
    bool option_list;
  } cases[] = {
      {{"-h"}, true},           {{"--help"}, true},        {{"--help", "/F"}, true},
      {{"/?"}, false},          {{"HELP?"}, false},        {{"-h", "A", "B"}, false},
      {{"A", "B", "C"}, false}, {{"MY.CFG", "-h"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters[0] + " (" + std::to_string(c.parameters.size()) + ")");
    CommandLine command = interpret_command_line(c.parameters);
    EXPECT_EQ(command.option_list, c.option_list);
  }
}

}  // namespace
}  // namespace quelp
