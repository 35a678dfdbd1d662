// The once-a-day test end to end on the binary, at faked dates and times.
#include <gtest/gtest.h>

#include "run/quelp_runner.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::file_stamp;
using testing::run_quelp;
using testing::set_file_stamp;
using testing::TempDir;
using testing::write_file;

const char kEmptyConfig[] = "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 0\n";

class OnceADayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = dir_.file("QUELP.CFG");
    write_file(config_, kEmptyConfig);
  }
  TempDir dir_;
  std::string config_;
};

const std::string kWorking = console_lines({"Quelp: working..."});
const std::string kAlreadyRan = console_lines({"Already ran today, so skipping now."});

TEST_F(OnceADayTest, FirstRunOfTheDayStampsTheFile) {
  set_file_stamp(config_, "2024-03-03 22:00:00");
  auto result = run_quelp(dir_.path(), "", "2024-03-04 10:00:00");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, kWorking);
  // The stamp keeps seconds in two-second steps and the clock runs during the run.
  EXPECT_EQ(file_stamp(config_).substr(0, 16), "2024-03-04 10:00");
}

TEST_F(OnceADayTest, SecondRunOfTheDaySkipsAndKeepsTheStamp) {
  set_file_stamp(config_, "2024-03-04 08:00:00");
  auto result = run_quelp(dir_.path(), "", "2024-03-04 23:59:00");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, kAlreadyRan);
  EXPECT_EQ(file_stamp(config_), "2024-03-04 08:00:00");
}

TEST_F(OnceADayTest, TwoRunsInARow) {
  set_file_stamp(config_, "2024-03-01 12:00:00");
  EXPECT_EQ(run_quelp(dir_.path(), "", "2024-03-04 10:00:00").output, kWorking);
  std::string stamp = file_stamp(config_);
  EXPECT_EQ(run_quelp(dir_.path(), "", "2024-03-04 11:00:00").output, kAlreadyRan);
  EXPECT_EQ(file_stamp(config_), stamp);
  EXPECT_EQ(run_quelp(dir_.path(), "", "2024-03-05 00:00:10").output, kWorking);
  EXPECT_EQ(file_stamp(config_).substr(0, 10), "2024-03-05");
}

TEST_F(OnceADayTest, ForcedRunDoesNotStamp) {
  for (const char* force : {"/f", "/F", "-f", "--force", "QUELP.CFG /f"}) {
    SCOPED_TRACE(force);
    set_file_stamp(config_, "2024-03-04 08:00:00");
    auto result = run_quelp(dir_.path(), force, "2024-03-04 10:00:00");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, kWorking);
    EXPECT_EQ(file_stamp(config_), "2024-03-04 08:00:00");
  }
}

TEST_F(OnceADayTest, ForcedFirstRunOfTheDayStamps) {
  set_file_stamp(config_, "2024-03-03 08:00:00");
  EXPECT_EQ(run_quelp(dir_.path(), "/F", "2024-03-04 10:00:00").output, kWorking);
  EXPECT_EQ(file_stamp(config_).substr(0, 10), "2024-03-04");
}

TEST_F(OnceADayTest, SameDayOfAnotherYearIsNotToday) {
  set_file_stamp(config_, "2023-03-04 10:00:00");
  EXPECT_EQ(run_quelp(dir_.path(), "", "2024-03-04 10:00:00").output, kWorking);
  EXPECT_EQ(file_stamp(config_).substr(0, 10), "2024-03-04");
}

TEST_F(OnceADayTest, NamedConfigurationFile) {
  write_file(dir_.file("MY.CFG"), kEmptyConfig);
  set_file_stamp(dir_.file("MY.CFG"), "2024-03-04 08:00:00");
  set_file_stamp(config_, "2024-03-01 08:00:00");
  EXPECT_EQ(run_quelp(dir_.path(), "MY.CFG X", "2024-03-04 10:00:00").output, kAlreadyRan);
  EXPECT_EQ(run_quelp(dir_.path(), "MY.CFG /f", "2024-03-04 10:00:00").output, kWorking);
  EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
  // With /F first the default file is used: its first run of the day stamps it.
  EXPECT_EQ(run_quelp(dir_.path(), "/F MY.CFG", "2024-03-04 10:00:00").output, kWorking);
  EXPECT_EQ(file_stamp(config_).substr(0, 10), "2024-03-04");
}

TEST_F(OnceADayTest, UsageScreenLeavesTheStampAlone) {
  const std::string usage =
      console_lines({"", "QUELP v1.04  canned messages for FidoNet bases on Linux", "",
                     "Usage : QUELP [CONFIG.INI] [/?] [/F]", "",
                     "        /F to Force Quelp to run even if it already ran today"});
  // "-h" and "--help" show the same six lines followed by the option list.
  const std::string options_start = console_lines({"", "Options:"});
  for (const char* arguments : {"'/?'", "'HELP?'", "A B C", "-h", "--help"}) {
    SCOPED_TRACE(arguments);
    const bool with_options = arguments[0] == '-';
    set_file_stamp(config_, "2024-03-01 08:00:00");
    auto result = run_quelp(dir_.path(), arguments, "2024-03-04 10:00:00");
    EXPECT_EQ(result.exit_code, 0);
    if (with_options) {
      EXPECT_EQ(result.output.substr(0, usage.size() + options_start.size()),
                usage + options_start);
    } else {
      EXPECT_EQ(result.output, usage);
    }
    EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
  }
}

TEST_F(OnceADayTest, HelpListsEveryOptionOnALineOfItsOwn) {
  auto result = run_quelp(dir_.path(), "--help", "2024-03-04 10:00:00");
  const std::string options = result.output.substr(result.output.find("Options:"));
  for (const char* option :
       {"CONFIG", "/F, -f, --force", "/?, -h, --help", "--version", "-n, --dry-run",
        "--date YYYY-MM-DD", "-v, --verbose", "--check", "--list AREA|PATH",
        "--read AREA NUMBER", "--json", "--no-kludges", "--all"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(options.find("\r\n  " + std::string(option) + " "), std::string::npos);
  }
}

TEST_F(OnceADayTest, VersionLine) {
  set_file_stamp(config_, "2024-03-01 08:00:00");
  auto result = run_quelp(dir_.path(), "--version", "2024-03-04 10:00:00");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            console_lines({"QUELP v1.04  canned messages for FidoNet bases on Linux"}));
  EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
}

TEST_F(OnceADayTest, QuestionMarkInTheSecondParameterRuns) {
  set_file_stamp(config_, "2024-03-01 08:00:00");
  EXPECT_EQ(run_quelp(dir_.path(), "QUELP.CFG '?'", "2024-03-04 10:00:00").output, kWorking);
}

}  // namespace
}  // namespace quelp
