// The once-a-day test end to end on the binary, at faked dates and times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "host_tree.h"
#include "quelp_runner.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::descriptor_path;
using testing::file_stamp;
using testing::kMonday;
using testing::list_dir;
using testing::make_host_tree;
using testing::read_file;
using testing::run_command;
using testing::run_quelp;
using testing::run_quelp_in_process;
using testing::set_file_stamp;
using testing::TempDir;
using testing::write_file;

// With NUMMSGS 0 there is nothing to post, so a run ends well although no host directory or area
// list exists, and its output and the file's stamp depend on the once-a-day test alone.
const char kEmptyConfig[] = "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 0\n";

// Gives each test a directory of its own with an empty QUELP.CFG, the name used when none is
// given. The modification time of that file is the stamp: a test sets it first, then runs and
// reads it back.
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

// kHelp below is built from this string. Both are set up at program start in the order they are
// written, so this one has to stay above it.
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
         "  --strict            exit 1 when a due message was not posted",
         "  /?, -h, --help      the usage screen; -h and --help add this list",
         "  --version           the version line",
         "  -n, --dry-run       show what a run would post, and write nothing",
         "  --date YYYY-MM-DD   with --dry-run: the day to show (today when not given)",
         "  -v, --verbose       with --dry-run: also the full text of each message",
         "  --check             check the configuration and the area list (FILE:LINE: lines)",
         "  --list AREA|PATH    list the messages of an area's base, or of a base by its path",
         "  --read AREA NUMBER  show one message of an area's base",
         "  --areas             list the areas the configuration's area source defines",
         "  --json              with --list, --read, --areas or --calendar: print JSON",
         "  --no-kludges        with --read: leave out the control lines",
         "  --all               with --list: show deleted messages too",
         "  --create AREA|PATH  make an empty base for an area, or at PATH.jhr, PATH.sqd or "
         "PATH/",
         "  --calendar [YYYY-MM]  each day of the month with the messages due, today marked"});
// The same line stands inside kUsage, so a new version number has to be changed in both.
const std::string kVersion =
    console_lines({"QUELP v1.04  canned messages for FidoNet bases on Linux"});

// One run from a given stamp: what it prints, and the stamp it leaves. The stamp is
// compared as far as `stamp_after` goes: the stamp keeps seconds in two-second steps and
// the clock runs during the run, so a fresh stamp is checked to the minute or the day.
struct OneRunCase {
  const char* name;
  const char* stamp_before;
  // These words go through a shell, which is why those with a question mark carry quotes: a bare
  // /? is a pattern that could match a one-letter name in the root directory.
  const char* arguments;
  const char* when;
  // Refers to one of the screen constants above instead of holding a copy; they live until the
  // program ends.
  const std::string& output;
  const char* stamp_after;
};

// The rows pin down that calendar dates are compared, not hours passed. From 3 March 22:00 to 4
// March 10:00 is 12 hours and the run goes ahead; from 08:00 to 23:59 on one day is almost 16 and
// it is skipped. A forced run stamps the file when the day is not yet marked, and otherwise leaves
// the earlier time in place.
TEST_F(OnceADayTest, OneRun) {
  const OneRunCase cases[] = {
      {"first run of the day stamps the file", "2024-03-03 22:00:00", "", kMonday, kWorking,
       "2024-03-04 10:00"},
      {"second run of the day skips and keeps the stamp", "2024-03-04 08:00:00", "",
       "2024-03-04 23:59:00", kAlreadyRan, "2024-03-04 08:00:00"},
      {"forced run does not stamp: /f", "2024-03-04 08:00:00", "/f", kMonday, kWorking,
       "2024-03-04 08:00:00"},
      {"forced run does not stamp: /F", "2024-03-04 08:00:00", "/F", kMonday, kWorking,
       "2024-03-04 08:00:00"},
      {"forced run does not stamp: -f", "2024-03-04 08:00:00", "-f", kMonday, kWorking,
       "2024-03-04 08:00:00"},
      {"forced run does not stamp: --force", "2024-03-04 08:00:00", "--force", kMonday, kWorking,
       "2024-03-04 08:00:00"},
      {"forced run does not stamp: QUELP.CFG /f", "2024-03-04 08:00:00", "QUELP.CFG /f", kMonday,
       kWorking, "2024-03-04 08:00:00"},
      {"forced first run of the day stamps", "2024-03-03 08:00:00", "/F", kMonday, kWorking,
       "2024-03-04"},
      {"same day of another year is not today", "2023-03-04 10:00:00", "", kMonday, kWorking,
       "2024-03-04"},
      {"usage screen leaves the stamp alone: /?", "2024-03-01 08:00:00", "'/?'", kMonday, kUsage,
       "2024-03-01 08:00:00"},
      {"usage screen leaves the stamp alone: HELP?", "2024-03-01 08:00:00", "'HELP?'", kMonday,
       kUsage, "2024-03-01 08:00:00"},
      {"usage screen leaves the stamp alone: -h", "2024-03-01 08:00:00", "-h", kMonday, kHelp,
       "2024-03-01 08:00:00"},
      {"usage screen leaves the stamp alone: --help", "2024-03-01 08:00:00", "--help", kMonday,
       kHelp, "2024-03-01 08:00:00"},
      {"help among the tools' options", "2024-03-01 08:00:00", "--check --help", kMonday, kHelp,
       "2024-03-01 08:00:00"},
      {"help among other words shows the option list too", "2024-03-01 08:00:00", "-h A B", kMonday,
       kHelp, "2024-03-01 08:00:00"},
      {"version line leaves the stamp alone", "2024-03-01 08:00:00", "--version", kMonday, kVersion,
       "2024-03-01 08:00:00"},
      {"question mark in the second parameter shows the usage screen", "2024-03-01 08:00:00",
       "QUELP.CFG '?'", kMonday, kUsage, "2024-03-01 08:00:00"},
      {"forced run, switch before the file: /F QUELP.CFG", "2024-03-04 08:00:00", "/F QUELP.CFG",
       kMonday, kWorking, "2024-03-04 08:00:00"},
      {"forced run, switch before the file: -f QUELP.CFG", "2024-03-04 08:00:00", "-f QUELP.CFG",
       kMonday, kWorking, "2024-03-04 08:00:00"},
      {"forced run, switch before the file: --force QUELP.CFG", "2024-03-04 08:00:00",
       "--force QUELP.CFG", kMonday, kWorking, "2024-03-04 08:00:00"},
      {"strict run of the day stamps", "2024-03-03 08:00:00", "--strict QUELP.CFG", kMonday,
       kWorking, "2024-03-04"},
      {"strict second run of the day skips with 0", "2024-03-04 08:00:00", "QUELP.CFG --strict",
       kMonday, kAlreadyRan, "2024-03-04 08:00:00"},
  };
  for (const OneRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one file, so its stamp is set anew for each and no row depends on the one
    // before it.
    set_file_stamp(config_, c.stamp_before);
    auto result = run_quelp(dir_.path(), c.arguments, c.when);
    // A skipped run, the usage screen and the version line count as success too, and --strict does
    // not turn a skip into an error.
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, c.output);
    const std::string expected = c.stamp_after;
    // Cuts the real stamp to the length of the expected one: 2024-03-04 compares the day,
    // 2024-03-04 10:00 the minute, and a full time demands that the stamp was left alone.
    EXPECT_EQ(file_stamp(config_).substr(0, expected.size()), expected);
  }
}

TEST_F(OnceADayTest, TwoRunsInARow) {
  set_file_stamp(config_, "2024-03-01 12:00:00");
  EXPECT_EQ(run_quelp(dir_.path(), "", kMonday).output, kWorking);
  std::string stamp = file_stamp(config_);
  EXPECT_EQ(run_quelp(dir_.path(), "", "2024-03-04 11:00:00").output, kAlreadyRan);
  // The skipped run writes nothing, so the whole stamp can be compared here, seconds included.
  EXPECT_EQ(file_stamp(config_), stamp);
  // Ten seconds past midnight is a new day, though the last run was only some 14 hours earlier.
  EXPECT_EQ(run_quelp(dir_.path(), "", "2024-03-05 00:00:10").output, kWorking);
  EXPECT_EQ(file_stamp(config_).substr(0, 10), "2024-03-05");
}

TEST_F(OnceADayTest, NamedConfigurationFile) {
  write_file(dir_.file("MY.CFG"), kEmptyConfig);
  // The two files get different days, so the output tells which one was looked at: MY.CFG is
  // marked for today, QUELP.CFG is not, and only the former can give the skip line.
  set_file_stamp(dir_.file("MY.CFG"), "2024-03-04 08:00:00");
  set_file_stamp(config_, "2024-03-01 08:00:00");
  EXPECT_EQ(run_quelp(dir_.path(), "MY.CFG", kMonday).output, kAlreadyRan);
  EXPECT_EQ(run_quelp(dir_.path(), "MY.CFG /f", kMonday).output, kWorking);
  // With /F first the file named after it is used all the same.
  EXPECT_EQ(run_quelp(dir_.path(), "/F MY.CFG", kMonday).output, kWorking);
  // The working line alone would not show which file the forced runs used. Had one of them taken
  // QUELP.CFG, it would have been that file's first run of the day and would have stamped it.
  EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
  // An absolute path is a path, not a switch: its first run of the day stamps it.
  set_file_stamp(dir_.file("MY.CFG"), "2024-03-01 08:00:00");
  // An absolute path begins with the same slash as /F and /?, so this fails if a leading slash is
  // enough to make a word a switch.
  EXPECT_EQ(run_quelp(dir_.path(), "'" + dir_.file("MY.CFG") + "'", kMonday).output, kWorking);
  EXPECT_EQ(file_stamp(dir_.file("MY.CFG")).substr(0, 10), "2024-03-04");
  EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
}

// Kept without a line end, so that it can be looked for both in the console output and inside a
// log line.
const char kNothingPosted[] = "Nothing was posted; the stamp is left as it was";

// Runs that stop (a fatal error, the [General] error) before storing a message give the
// configuration file its stamp back, so that the next run of the day tries again; once a
// message is stored the day stays used up, since a second run would post it again.
TEST_F(OnceADayTest, ARunThatStoresNothingGivesTheDayBack) {
  const char kGeneral[] = "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 2\n";
  // An optional because make_host_tree takes one: std::nullopt makes the directories without an
  // area list.
  const std::optional<std::string> kLocalList = "local LOCAL MSG\n";
  const char kNetmail[] = "SENDDATE 00-00 ALL\nAREA NETMAIL\nRECNAME Net\n";
  const char kEcho[] = "SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME Echo\n";
  // The order of the messages decides the outcome when the list is missing. A netmail is stored
  // without the list, so here message 1 is posted before message 2 stops the run, and the day
  // stays used up.
  const std::string netmail_first =
      std::string(kGeneral) + "[MESSAGE-1]\n" + kNetmail + "[MESSAGE-2]\n" + kEcho;
  // Here the echomail needs the area list at once, so the run stops before the netmail is reached
  // and nothing is stored.
  const std::string echo_first =
      std::string(kGeneral) + "[MESSAGE-1]\n" + kEcho + "[MESSAGE-2]\n" + kNetmail;
  const struct {
    const char* name;
    std::string config;
    bool host;  // host/netmail and host/local exist
    bool list;  // the area list exists (with the host directories)
    const char* stamp_before;
    const char* arguments;
    // The fatal error's code: 2 when the directory is there but the list is not, 3 when the
    // directory is missing as well. The [General] error ends with 0.
    int exit_code;
    bool given_back;  // the last line says nothing was posted
    size_t netmails;  // messages stored in host/netmail
    // The full time of stamp_before where the stamp is given back, or just the day of the run
    // where the new stamp stays.
    const char* stamp_after;
  } cases[] = {
      {"area list missing, the echomail first", echo_first, true, false, "2024-03-01 08:00:00", "",
       2, true, 0, "2024-03-01 08:00:00"},
      {"area list missing, the netmail first is posted", netmail_first, true, false,
       "2024-03-01 08:00:00", "", 2, false, 1, "2024-03-04"},
      {"wrong TMPATH: the netmail fails, the area list is not found", netmail_first, false, false,
       "2024-03-01 08:00:00", "", 3, true, 0, "2024-03-01 08:00:00"},
      {"[General] error", "[GENERAL]\nTMPATH host/\nNUMMSGS 1\n", true, true, "2024-03-01 08:00:00",
       "", 0, true, 0, "2024-03-01 08:00:00"},
      {"[General] error, forced run on a day already stamped",
       "[GENERAL]\nTMPATH host/\nNUMMSGS 1\n", true, true, "2024-03-04 07:00:00", "/F", 0, true, 0,
       "2024-03-04 07:00:00"},
      {"nothing stored without a fatal error keeps the stamp",
       std::string(kGeneral) + "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA NOSUCH\n", true, true,
       "2024-03-01 08:00:00", "", 0, false, 0, "2024-03-04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each row, in place of the fixture's, so that messages stored by one row do
    // not count in the next.
    TempDir dir;
    const std::string config = dir.file("QUELP.CFG");
    write_file(config, c.config);
    set_file_stamp(config, c.stamp_before);
    if (c.host) {
      ASSERT_TRUE(make_host_tree(dir.path(), c.list ? kLocalList : std::nullopt, {"local"}));
    }
    // Error output is joined to the normal output, so that the last line of the run can be checked
    // whichever stream it went to.
    auto result = run_quelp(dir.path(), c.arguments + std::string(" 2>&1"), kMonday);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    const std::string last = console_lines({kNothingPosted});
    EXPECT_EQ(result.output.ends_with(last), c.given_back) << result.output;
    // find gives the first place the words occur. If that is also where the last line begins, they
    // occur once.
    EXPECT_EQ(result.output.find(kNothingPosted) == result.output.size() - last.size(),
              c.given_back)
        << "at most one such line";
    // Where the row makes no host directory, the listing is expected to be empty.
    EXPECT_EQ(list_dir(dir.file("host/netmail")).size(), c.netmails);
    const std::string expected = c.stamp_after;
    EXPECT_EQ(file_stamp(config).substr(0, expected.size()), expected);
    // The next run of the day tries again, or skips.
    if (c.stamp_after == std::string(c.stamp_before) && c.arguments[0] == '\0') {
      // Reached by the rows whose stamp was given back without /F. The cause is still there and
      // the run may fail again in the same way, so the check is merely that it was not skipped.
      EXPECT_NE(run_quelp(dir.path(), "", "2024-03-04 11:00:00").output, kAlreadyRan);
    }
  }
}

TEST_F(OnceADayTest, TheLineAfterAFatalErrorIsLogged) {
  write_file(config_,
             "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\nLOGFILE quelp.log\n"
             "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA LOCAL\n");
  // The directory exists and the list in it does not, which gives error 2; without the directory
  // it would be 3.
  std::filesystem::create_directories(dir_.file("host"));
  set_file_stamp(config_, "2024-03-01 08:00:00");
  auto result = run_quelp(dir_.path(), "2>&1", kMonday);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...",
                           "Fatal error 2 (file not found) reading area list host/TM.BBS",
                           kNothingPosted}));
  const std::string log = read_file(dir_.file("quelp.log"));
  const size_t fatal = log.find("]: Fatal error 2 (file not found) reading area list");
  const size_t nothing = log.find(std::string("]: ") + kNothingPosted + "\n");
  const size_t end = log.find("]: end: 0 posted, 0 skipped, 0 failed\n");
  // find returns the largest size_t when the text is absent. The two comparisons and the last
  // check together therefore prove that the three lines are there and in this order.
  EXPECT_LT(fatal, nothing) << log;
  EXPECT_LT(nothing, end) << log;
  EXPECT_NE(end, std::string::npos) << log;
  EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
}

TEST_F(OnceADayTest, TheLineAfterTheGeneralErrorIsLogged) {
  // TMBBS is left out, which is the [General] error. LOGFILE is still honoured, so the stop can be
  // logged.
  write_file(config_, "[GENERAL]\nTMPATH host/\nNUMMSGS 1\nLOGFILE quelp.log\n");
  set_file_stamp(config_, "2024-03-01 08:00:00");
  auto result = run_quelp(dir_.path(), "2>&1", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  // No working line comes first: the run ends before it would be printed.
  EXPECT_EQ(result.output,
            console_lines(
                {"There is an error in the [General] part of the config file", kNothingPosted}));
  const std::string log = read_file(dir_.file("quelp.log"));
  const size_t stopped = log.find("]: stopped: error in the [General] part of QUELP.CFG\n");
  const size_t nothing = log.find(std::string("]: ") + kNothingPosted + "\n");
  EXPECT_NE(stopped, std::string::npos) << log;
  // An absent first line would give the largest size_t and fail here; an absent second one would
  // pass, hence the check after this.
  EXPECT_LT(stopped, nothing) << log;
  EXPECT_NE(nothing, std::string::npos) << log;
  EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
}

// The configuration file vanishes while the area list is read: the stamp cannot be set
// back, and the run says so instead of claiming it was.
TEST_F(OnceADayTest, AStampThatCannotBeSetBackIsReported) {
  write_file(config_,
             "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\nLOGFILE quelp.log\n"
             "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA LOCAL\n");
  std::filesystem::create_directories(dir_.file("host"));
  write_file(dir_.file("host/TM.BBS"), "local LOCAL MSG\n");
  set_file_stamp(config_, "2024-03-01 08:00:00");
  const std::string config = config_;
  // The hook sees each read before it is made: 0 lets it go on, another value makes it fail with
  // that code. It lives in this program's memory, so the run has to be in process and not a start
  // of the binary.
  platform_faults().read = [&config](int fd) -> uint16_t {
    if (!descriptor_path(fd).ends_with("/host/TM.BBS")) return 0;
    // At this moment the configuration has been read and stamped for today, so what fails is the
    // later attempt to put the old stamp back.
    std::remove(config.c_str());
    return kDosAccessDenied;
  };
  const testing::RunResult result = run_quelp_in_process(dir_.path(), {});
  // The hook refers to a local variable of this test and must be gone before the test returns.
  platform_faults().read = nullptr;
  // The exit code is that of the read that failed, 5, not the 2 met while setting the stamp back.
  EXPECT_EQ(result.exit_code, 5);
  const std::string log = read_file(dir_.file("quelp.log"));
  EXPECT_NE(log.find("]: Nothing was posted, but the stamp could not be set back: error 2 "
                     "(file not found) opening configuration file QUELP.CFG; use /F to post "
                     "today\n"),
            std::string::npos)
      << log;
  // The two messages differ right after the word posted, a semicolon here and a comma above, so
  // this search does not hit the line just found.
  EXPECT_EQ(log.find(kNothingPosted), std::string::npos) << log;
}

// A file system that answers a new stamp with success and keeps the old one (some FUSE
// mounts) would post at every start: the run stops before posting anything, and a forced
// run, which needs no stamp, posts and says that the day is not marked.
TEST_F(OnceADayTest, AStampThatDoesNotHoldStopsTheRunBeforePosting) {
  write_file(config_,
             "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\nLOGFILE quelp.log\n"
             "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA NETMAIL\nRECNAME Net\n");
  std::filesystem::create_directories(dir_.file("host/netmail"));
  write_file(dir_.file("host/TM.BBS"), "");
  // Expected twice: on the error stream of the forced run, and in the log.
  const std::string problem =
      "The date stamp of QUELP.CFG cannot be kept on this file system: posting because of /F, "
      "but every start without /F stops with error 50";
  const std::string fatal = console_lines(
      {"Fatal error 50 (not supported) setting the date stamp did not hold (this file system "
       "ignores it, so every start would post again; /F posts anyway) on QUELP.CFG"});
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    std::string output;
    std::string errors;
    size_t netmails;
  } cases[] = {
      {"a run stops with the fatal line", {}, 50, "", fatal, 0},
      {"a second start stops the same way", {}, 50, "", fatal, 0},
      {"a forced run posts",
       {"/F"},
       0,
       console_lines({"Quelp: working...", "Writing msg to : Net"}),
       console_lines({problem}),
       1},
  };
  // Set once for the three rows, as none of them may change it; each row checks that it is still
  // the same.
  set_file_stamp(config_, "2024-03-01 08:00:00");
  // From here on setting a file time reports success and has no effect. The switch is in this
  // program's memory, so these runs are in process too.
  platform_faults().file_times_ignored = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::RunResult result =
        run_quelp_in_process(dir_.path(), c.arguments, testing::Streams::kApart);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    // The rows share one netmail directory and the count adds up: 0 and 0 after the stopped runs,
    // 1 after the forced one. The forced row has to stay last.
    EXPECT_EQ(list_dir(dir_.file("host/netmail")).size(), c.netmails);
    EXPECT_EQ(file_stamp(config_), "2024-03-01 08:00:00");
  }
  // The switch holds for the whole test program. The checks in the loop are EXPECT, so a failed
  // one does not leave the test before this line.
  platform_faults().file_times_ignored = false;
  const std::string log = read_file(dir_.file("quelp.log"));
  EXPECT_NE(log.find("]: " + problem + "\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Fatal error"), std::string::npos) << "the stopped runs read no log name";
}

// A bindfs mount of a directory while it lives, where FUSE and bindfs are there to make
// one; unmounted at the end.
class BindfsMount {
 public:
  // Each step that fails leaves mounted_ false, and the caller skips its test. The paths stand in
  // single quotes in the command, so they must not contain one themselves.
  BindfsMount(const std::string& real, const std::string& mount_point) : point_(mount_point) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) return;
    if (run_command("command -v bindfs && command -v fusermount", nullptr) != 0) return;
    mounted_ = run_command("bindfs '" + real + "' '" + mount_point + "' 2>&1", nullptr) == 0;
  }
  // Unmounts only what was mounted. The object is local to the test body, so this happens before
  // the fixture removes the directory that holds the mount point; the other way round, the removal
  // would meet a live mount.
  ~BindfsMount() {
    if (mounted_) (void)run_command("fusermount -u '" + point_ + "' 2>&1", nullptr);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string point_;
  bool mounted_ = false;
};

// The same on a real bindfs mount, whose FUSE layer keeps the old time when the access
// time is left out: the second run of the day skips, and --check finds nothing.
TEST_F(OnceADayTest, TheStampHoldsOnABindfsMount) {
  std::filesystem::create_directories(dir_.file("real/host/netmail"));
  std::filesystem::create_directories(dir_.file("mnt"));
  // Unlike the other configurations, this one names both addresses, since --check is expected to
  // find nothing to warn about.
  write_file(dir_.file("real/QUELP.CFG"),
             "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n"
             "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA NETMAIL\nRECNAME Net\n"
             "SENDERADDRESS 2:280/5555\nRECADDRESS 2:280/1\n");
  write_file(dir_.file("real/host/TM.BBS"), "");
  set_file_stamp(dir_.file("real/QUELP.CFG"), "2024-03-01 08:00:00");
  const BindfsMount mount(dir_.file("real"), dir_.file("mnt"));
  if (!mount.mounted()) GTEST_SKIP() << "no FUSE or no bindfs here";
  const std::string mounted = dir_.file("mnt");
  // An hour before the real run: the check must not use up the day, or the run at ten would skip
  // and store nothing.
  const testing::RunResult check = run_quelp(mounted, "--check 2>&1", "2024-03-04 09:00:00");
  EXPECT_EQ(check.output, "0 errors, 0 warnings\n");
  // The two entries are QUELP.CFG and host. A third would be the file on which --check tries
  // whether a stamp holds.
  EXPECT_EQ(list_dir(mounted).size(), 2u) << "the file tried on is gone";
  EXPECT_EQ(run_quelp(mounted, "2>&1", kMonday).exit_code, 0);
  // Read from the directory beneath the mount, which shows that the new time reached the real file
  // and is not just what the mount reports.
  EXPECT_EQ(file_stamp(dir_.file("real/QUELP.CFG")).substr(0, 10), "2024-03-04");
  EXPECT_EQ(run_quelp(mounted, "2>&1", "2024-03-04 11:00:00").output, kAlreadyRan);
  // One message after two starts: the second did not post again.
  EXPECT_EQ(list_dir(dir_.file("real/host/netmail")).size(), 1u);
}

}  // namespace
}  // namespace quelp
