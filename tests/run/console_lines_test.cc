// The run's fixed console lines: the run prints the named text, and the previews and the
// check quote the very line the run prints.
#include "run/console_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quelp_runner.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::kMonday;

// The run's lines without the bells some of them ring.
std::vector<std::string> lines_of(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : output) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\a') {
      line += c;
    }
  }
  return lines;
}

TEST(ConsoleLinesTest, TheToolsQuoteWhatTheRunPrints) {
  const std::string general = "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n";
  const std::string due = "[MESSAGE-1]\nSENDDATE 00-00 ALL\n";
  const struct {
    std::string config;
    std::string line;                // the run's line for the setup
    std::vector<const char*> tools;  // the tools that quote it
    bool second_run = false;         // the line is the second run's of the day
  } cases[] = {
      {"[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\n",
       std::string(kGeneralErrorLine),
       {"-n", "--check"}},
      {general + due + "AREA BADTAG\n", area_not_found_line("BADTAG"), {"--check"}},
      {general + due, std::string(kNoAreaLine), {"-n", "--check"}},
      {"[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\nCHARSET UTF-8\n" + due +
           "AREA LOCAL\nCODEPAGE NO-SUCH-SET\n",
       unknown_code_page_line("NO-SUCH-SET"),
       {"-n", "--check"}},
      {general + due + "AREA LOCAL\n", std::string(kAlreadyRanLine), {"--check"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testing::TempDir dir;
    testing::make_tool_host(dir);
    testing::write_file(dir.file("QUELP.CFG"), c.config);
    std::string output = testing::run_quelp(dir.path(), "/F", kMonday).output;
    if (c.second_run) output = testing::run_quelp(dir.path(), "", kMonday).output;
    const std::vector<std::string> printed = lines_of(output);
    EXPECT_NE(std::find(printed.begin(), printed.end(), c.line), printed.end()) << output;
    for (const char* tool : c.tools) {
      SCOPED_TRACE(tool);
      const std::string shown =
          testing::run_quelp(dir.path(), tool + std::string(" 2>&1"), kMonday).output;
      EXPECT_NE(shown.find(quoted_line(c.line)), std::string::npos) << shown;
    }
  }
}

}  // namespace
}  // namespace quelp
