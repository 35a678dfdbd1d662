// --calendar on the binary: this month by default with today marked, a month given, and
// its mistakes; it reads the configuration only and writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "quelp_runner.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::run_quelp;
using testing::Streams;
using testing::TempDir;

// Runs the binary with --calendar in a fresh host tree, at the fixed clock of kMonday, and looks
// for pieces of its output. The configuration has a message for Fridays, one for the 31st and one
// for 1 December, so March and December show different messages. Standard output and standard
// error are captured apart, since a mistake must leave the first one empty.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::make_tool_host(dir_);
    testing::write_file(dir_.file("QUELP.CFG"),
                        "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 3\n"
                        "[MESSAGE-1]\nSENDDATE 00-00 FRI\nSUBJECT Weekly rules\nAREA LOCAL\n"
                        "[MESSAGE-2]\nSENDDATE 31-00 ALL\nSUBJECT Month end\nAREA NETMAIL\n"
                        "[MESSAGE-3]\nSENDDATE 01-12 ALL\nSUBJECT Year end\nAREA NETMAIL\n");
  }
  static bool has(const std::string& output, const std::string& text) {
    return output.find(text) != std::string::npos;
  }
  TempDir dir_;
};

TEST_F(CalendarTest, ThisMonthWithTodayMarked) {
  const testing::RunResult r =
      run_quelp(dir_.path(), "--calendar", testing::kMonday, Streams::kApart);
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(has(r.output, "March 2024: the messages of QUELP.CFG due each day, by number\n"))
      << r.output;
  // 1 March 2024 is a Friday in ISO week 9, so the four cells before it stay blank.
  EXPECT_TRUE(has(r.output, "\n   9                                      1        2        3\n"))
      << r.output;
  // The star takes one of the blanks after the 4, so the columns to its right do not move.
  EXPECT_TRUE(has(r.output, "\n  10  4*       5        6        7        8        9        10\n"))
      << r.output;
  // Week 13 holds a Friday, the 29th, and the 31st, so message 1 stands under the fifth column and
  // message 2 under the seventh.
  EXPECT_TRUE(has(r.output,
                  "\n  13  25       26       27       28       29       30       31\n"
                  "                                          1                 2\n"))
      << r.output;
  EXPECT_TRUE(has(r.output, "\n* today\n")) << r.output;
  EXPECT_TRUE(has(r.output, "\n  1  Weekly rules, area LOCAL\n  2  Month end, area NETMAIL\n"))
      << r.output;
  // 01-12 is due in December only, and the legend leaves out what is not due in the month shown.
  EXPECT_FALSE(has(r.output, "Year end")) << r.output;
  // An empty netmail directory shows that looking at the calendar posted nothing, though Friday
  // and the 31st lie in the month.
  EXPECT_EQ(testing::list_dir(dir_.file("host/netmail")), std::vector<std::string>{});
}

TEST_F(CalendarTest, MonthGivenHasNoTodayUnlessItIsThisMonth) {
  const testing::RunResult r =
      run_quelp(dir_.path(), "QUELP.CFG --calendar 2024-12", testing::kMonday, Streams::kApart);
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_TRUE(has(r.output, "December 2024:")) << r.output;
  // The clock stands in March, so neither a marked day nor the "* today" line may appear.
  EXPECT_FALSE(has(r.output, "*")) << r.output;
  EXPECT_TRUE(has(r.output, "  3  Year end, area NETMAIL")) << r.output;
}

// A mistake in the command line ends with 2, a configuration that cannot be read with 1; either
// way the message goes to standard error and no part of a calendar is printed.
TEST_F(CalendarTest, MistakesAreSaid) {
  const struct {
    const char* arguments;
    int exit_code;
    const char* line;
  } cases[] = {
      {"--calendar 2024-13", 2, "--calendar 2024-13 is not a month: there is no month 13"},
      {"--calendar=24-03", 2, "--calendar 24-03 is no month of the form YYYY-MM"},
      {"--calendar OTHER.CFG", 1, "quelp: OTHER.CFG: cannot be read (file not found)"},
      {"--calendar --dry-run", 2, "--dry-run cannot be combined with the option before it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const testing::RunResult r =
        run_quelp(dir_.path(), c.arguments, testing::kMonday, Streams::kApart);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_TRUE(has(r.errors, c.line)) << r.errors;
    EXPECT_EQ(r.output, "");
  }
}

}  // namespace
}  // namespace quelp
