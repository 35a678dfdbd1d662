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

const std::string kUsage =
    console_lines({"", "QUELP v1.04  canned messages for FidoNet bases on Linux", "",
                   "Usage : QUELP [CONFIG.INI] [/?] [/F]", "",
                   "        /F to Force Quelp to run even if it already ran today"});
// -h and --help: the same six lines, then every option on a line of its own.
const std::string kHelp =
    kUsage +
    console_lines(
        {"",
         "Options:", "  CONFIG              the configuration file (QUELP.CFG when none is named)",
         "  /F, -f, --force     post even if Quelp already ran today",
         "  /?, -h, --help      the usage screen; -h and --help add this list",
         "  --version           the version line",
         "  -n, --dry-run       show what a run would post, and write nothing",
         "  --date YYYY-MM-DD   with --dry-run: the day to show (today when not given)",
         "  -v, --verbose       with --dry-run: also the full text of each message",
         "  --check             check the configuration and the area list (FILE:LINE: lines)",
         "  --list AREA|PATH    list the messages of an area's base, or of a base by its path",
         "  --read AREA NUMBER  show one message of an area's base",
         "  --json              with --list or --read: print JSON",
         "  --no-kludges        with --read: leave out the control lines",
         "  --all               with --list: show deleted messages too",
         "  --create AREA|PATH  make an empty base for an area, or at PATH.jhr (JAM) or PATH/"});
const std::string kVersion =
    console_lines({"QUELP v1.04  canned messages for FidoNet bases on Linux"});

// One run from a given stamp: what it prints, and the stamp it leaves. The stamp is
// compared as far as `stamp_after` goes: the stamp keeps seconds in two-second steps and
// the clock runs during the run, so a fresh stamp is checked to the minute or the day.
struct OneRunCase {
  const char* name;
  const char* stamp_before;
  const char* arguments;
  const char* when;
  const std::string& output;
  const char* stamp_after;
};

TEST_F(OnceADayTest, OneRun) {
  const OneRunCase cases[] = {
      {"first run of the day stamps the file", "2024-03-03 22:00:00", "", "2024-03-04 10:00:00",
       kWorking, "2024-03-04 10:00"},
      {"second run of the day skips and keeps the stamp", "2024-03-04 08:00:00", "",
       "2024-03-04 23:59:00", kAlreadyRan, "2024-03-04 08:00:00"},
      {"forced run does not stamp: /f", "2024-03-04 08:00:00", "/f", "2024-03-04 10:00:00",
       kWorking, "2024-03-04 08:00:00"},
      {"forced run does not stamp: /F", "2024-03-04 08:00:00", "/F", "2024-03-04 10:00:00",
       kWorking, "2024-03-04 08:00:00"},
      {"forced run does not stamp: -f", "2024-03-04 08:00:00", "-f", "2024-03-04 10:00:00",
       kWorking, "2024-03-04 08:00:00"},
      {"forced run does not stamp: --force", "2024-03-04 08:00:00", "--force",
       "2024-03-04 10:00:00", kWorking, "2024-03-04 08:00:00"},
      {"forced run does not stamp: QUELP.CFG /f", "2024-03-04 08:00:00", "QUELP.CFG /f",
       "2024-03-04 10:00:00", kWorking, "2024-03-04 08:00:00"},
      {"forced first run of the day stamps", "2024-03-03 08:00:00", "/F", "2024-03-04 10:00:00",
       kWorking, "2024-03-04"},
      {"same day of another year is not today", "2023-03-04 10:00:00", "", "2024-03-04 10:00:00",
       kWorking, "2024-03-04"},
      {"usage screen leaves the stamp alone: /?", "2024-03-01 08:00:00", "'/?'",
       "2024-03-04 10:00:00", kUsage, "2024-03-01 08:00:00"},
      {"usage screen leaves the stamp alone: HELP?", "2024-03-01 08:00:00", "'HELP?'",
       "2024-03-04 10:00:00", kUsage, "2024-03-01 08:00:00"},
      {"usage screen leaves the stamp alone: three parameters", "2024-03-01 08:00:00", "A B C",
       "2024-03-04 10:00:00", kUsage, "2024-03-01 08:00:00"},
      {"usage screen leaves the stamp alone: -h", "2024-03-01 08:00:00", "-h",
       "2024-03-04 10:00:00", kHelp, "2024-03-01 08:00:00"},
      {"usage screen leaves the stamp alone: --help", "2024-03-01 08:00:00", "--help",
       "2024-03-04 10:00:00", kHelp, "2024-03-01 08:00:00"},
      {"help among the tools' options", "2024-03-01 08:00:00", "--check --help",
       "2024-03-04 10:00:00", kHelp, "2024-03-01 08:00:00"},
      {"three parameters after -h show the usage lines alone", "2024-03-01 08:00:00", "-h A B",
       "2024-03-04 10:00:00", kUsage, "2024-03-01 08:00:00"},
      {"version line leaves the stamp alone", "2024-03-01 08:00:00", "--version",
       "2024-03-04 10:00:00", kVersion, "2024-03-01 08:00:00"},
      {"question mark in the second parameter runs", "2024-03-01 08:00:00", "QUELP.CFG '?'",
       "2024-03-04 10:00:00", kWorking, "2024-03-04"},
  };
  for (const OneRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_file_stamp(config_, c.stamp_before);
    auto result = run_quelp(dir_.path(), c.arguments, c.when);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, c.output);
    const std::string expected = c.stamp_after;
    EXPECT_EQ(file_stamp(config_).substr(0, expected.size()), expected);
  }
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

}  // namespace
}  // namespace quelp
