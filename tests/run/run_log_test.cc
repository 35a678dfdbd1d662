// The run's log and the echotoss file: their lines, and whole runs writing them (content,
// appending beside other lines, concurrent runs, paths that cannot be written).
#include "run/run_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>

#include "host_tree.h"
#include "quelp_runner.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::read_file;
using testing::run_command;
using testing::run_quelp;
using testing::TempDir;
using testing::write_file;

// Every field but the process id is padded to a fixed width, so the single digits here show it:
// day 4 becomes 04 and hour 3 becomes 03.
TEST(RunLogTest, LineFormat) {
  ClockReading now;
  now.year = 2026;
  now.month = 12;
  now.day = 4;
  now.hour = 3;
  now.minute = 0;
  now.second = 1;
  EXPECT_EQ(log_line(now, 1234, "end: 3 posted, 1 skipped, 0 failed"),
            "2026-12-04 03:00:01 quelp[1234]: end: 3 posted, 1 skipped, 0 failed");
}

// The log is UTF-8: the name and subject come back from the message's character set.
TEST(RunLogTest, NamesAndSubjectInUtf8) {
  const std::string novy = "\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9";  // Новый in UTF-8
  // Each row is one step of the choice of set. A CHRS that names a known set wins, and IBMPC reads
  // as CP437 even beside CODEPAGE CP866. Otherwise CODEPAGE decides, and with neither given it is
  // CP437. Where the system cannot convert, the stored bytes go to the log unchanged. The literals
  // are split before the final e because that letter would otherwise be read as part of the hex
  // escape.
  const struct {
    const char* what;
    std::string chrs;
    std::string code_page;
    std::string stored;  // the name and the subject as stored
    std::string logged;
  } cases[] = {
      {"plain ASCII", "", "", "All", "All"},
      {"plain ASCII, unknown set", "", "NO-SUCH", "All", "All"},
      {"CP437 by default", "", "",
       "Gr\x94\xE1"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {"the message's CODEPAGE", "", "CP866", "\x8D\xAE\xA2\xEB\xA9", novy},
      {"CHRS before CODEPAGE", "CP866 2", "CP437", "\x8D\xAE\xA2\xEB\xA9", novy},
      {"CHRS in FidoNet words", "IBMPC 2", "CP866",
       "Gr\x94\xE1"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {"CHRS naming no known set", "NOSUCH 2", "CP866", "\x8D\xAE\xA2\xEB\xA9", novy},
      {"a set the system cannot convert", "", "NO-SUCH", "Gr\x94", "Gr\x94"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OutgoingMessage m;
    m.area = "LOCAL";
    m.base_path = "host/local";
    m.chrs = c.chrs;
    m.to_name = c.stored;
    m.subject = c.stored;
    // The name and the subject hold the same bytes, so one expected string checks that both are
    // converted. The 2 in the outcome is the message number and comes out as #2.
    EXPECT_EQ(outcome_text("MESSAGE-1", m, PostOutcome{PostResult::kPosted, 2, ""}, c.code_page),
              "posted MESSAGE-1 to area LOCAL (*.msg directory host/local) as #2, to \"" +
                  c.logged + "\", subject \"" + c.logged + "\"");
  }
}

// Seven outcomes are noted but only six counted: four posted, one skipped and one failed. The
// order of the calls matters, as the area list follows it.
TEST(RunLogTest, TallyCountsAndListsEchoAreasOnce) {
  OutgoingMessage echo;
  echo.area = "LOCAL";
  OutgoingMessage other = echo;
  other.area = "QUELP.TEST";
  OutgoingMessage netmail;
  netmail.is_netmail = true;
  netmail.area = "NETMAIL";
  RunTally tally;
  const PostOutcome posted{PostResult::kPosted, 2, ""};
  tally.note(echo, posted);
  tally.note(netmail, posted);
  tally.note(other, posted);
  tally.note(echo, posted);
  tally.note(other, PostOutcome{PostResult::kSkipped, 0, "x"});
  tally.note(echo, PostOutcome{PostResult::kFailed, 0, "y"});
  // A default outcome is neither posted, skipped nor failed, so it must leave all three counts
  // alone.
  tally.note(echo, PostOutcome{});
  EXPECT_EQ(tally.end_text(), "4 posted, 1 skipped, 1 failed");
  // LOCAL was posted to twice and is listed once, in the order of first posting. NETMAIL is absent
  // although its message was posted, because a tosser's list takes echo areas only.
  EXPECT_EQ(tally.echo_areas, (std::vector<std::string>{"LOCAL", "QUELP.TEST"}));
}

// POSIX zone strings count westward, so their sign is the reverse of the offset expected here:
// EST5 is five hours behind UTC and gives -300, while IST-5:30 is ahead and gives 5 * 60 + 30 =
// 330.
TEST(RunLogTest, UtcOffsetOfTheLocalZone) {
  const char* saved = std::getenv("TZ");
  // The value is copied because the setenv calls below may overwrite the storage that getenv
  // points into.
  const std::string old = saved != nullptr ? saved : "";
  const std::pair<const char*, int32_t> cases[] = {
      {"UTC0", 0}, {"CET-1", 60}, {"EST5", -300}, {"IST-5:30", 330}};
  for (const auto& [zone, minutes] : cases) {
    setenv("TZ", zone, 1);
    // The C library keeps the zone it has parsed, so it has to be told to read TZ again after each
    // change.
    tzset();
    EXPECT_EQ(platform_utc_offset_minutes(), minutes) << zone;
  }
  // An unset TZ is not the same as an empty one, so the two cases are restored differently. Later
  // tests in this process would otherwise run in the last zone of the table.
  if (saved != nullptr) {
    setenv("TZ", old.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// A host with a netmail directory and a *.MSG area, and five messages: netmail, two into
// LOCAL, one into an unknown area (skipped), one into an area whose base is missing.
class RunFilesTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on half a tree. The area list names a
  // directory for BROKEN, host/gone, that is not made, which is what makes MESSAGE-4 fail.
  void SetUp() override {
    ASSERT_TRUE(testing::make_host_tree(dir_.path(), std::nullopt, {"local"}));
    write_file(dir_.file("host/areas.bbs"), "local LOCAL *.MSG\r\ngone BROKEN *.MSG\r\n");
  }

  // The extra text lands before the first message section, so its keys belong to [General]. It
  // must end each line with CR LF itself, or the next section header would join its last key.
  void write_config(const std::string& general_extra) {
    std::string text =
        "[General]\r\nTMPATH host/\r\nTMBBS areas.bbs\r\nNUMMSGS 5\r\n" + general_extra;
    // The order of the areas fixes the order of the lines in kRunLines, and their number must
    // agree with NUMMSGS above and the loop below.
    const char* areas[] = {"NETMAIL", "LOCAL", "NOSUCH", "BROKEN", "LOCAL"};
    for (int i = 0; i < 5; ++i) {
      text += "[MESSAGE-" + std::to_string(i + 1) +
              "]\r\nSENDDATE 00-00 ALL\r\nSENDERNAME Sysop\r\nSENDERADDRESS 2:280/5555\r\n"
              "RECNAME All\r\nRECADDRESS 2:280/1\r\nSUBJECT Note " +
              std::to_string(i + 1) + "\r\nAREA " + areas[i] + "\r\nMSGTEXT Hello\r\n";
    }
    write_file(dir_.file("q.cfg"), text);
  }

  // Each run gets the same date, so a second one without /F counts as a run on the same day. The
  // default arguments force the run.
  testing::RunResult run(const std::string& arguments = "q.cfg /F") {
    return run_quelp(dir_.path(), arguments, "2026-12-24 03:00:01");
  }

  // The log's lines with the date, time and process id checked and taken off.
  static std::vector<std::string> log_texts(const std::string& log) {
    std::vector<std::string> texts;
    // The whole line has to match, and the process id may have any number of digits. Only the text
    // after the stamp is captured.
    const std::regex stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d quelp\\[\\d+\\]: (.*)$");
    size_t start = 0;
    // Only pieces that end in a newline are taken. After the last one, start stands just past it,
    // so a remainder without a newline shows up as start falling short of the log's size.
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = log.substr(start, end - start);
      std::smatch match;
      if (std::regex_match(line, match, stamp)) {
        texts.push_back(match[1]);
      } else {
        // A line of another shape is kept and marked rather than dropped, so a torn or foreign
        // line still counts and can be seen by the caller.
        texts.push_back("UNSTAMPED " + line);
      }
    }
    EXPECT_EQ(start, log.size()) << "the log ends inside a line";
    return texts;
  }

  TempDir dir_;
};

// What a forced run over write_config's five messages logs in a fresh tree. Numbering in
// host/local begins at 2, and messages 3 and 4 store nothing there, so MESSAGE-5 gets #3. The
// numbers hold for a single run only.
const std::vector<std::string> kRunLines = {
    "start: configuration q.cfg, forced",
    "posted MESSAGE-1 to area NETMAIL (netmail directory host/netmail) as #2, to \"All\", "
    "subject \"Note 1\"",
    "posted MESSAGE-2 to area LOCAL (*.msg directory host/local) as #2, to \"All\", subject "
    "\"Note 2\"",
    "skipped MESSAGE-3 (area \"NOSUCH\"): area not found in area list",
    "failed MESSAGE-4 to area BROKEN (*.msg directory host/gone): error opening the base, code 500 "
    "(directory not found)",
    "posted MESSAGE-5 to area LOCAL (*.msg directory host/local) as #3, to \"All\", subject "
    "\"Note 5\"",
    "end: 3 posted, 1 skipped, 1 failed",
};

// A skipped and a failed message do not change the exit code, and neither prints a "Writing msg"
// line, so only three of them appear.
TEST_F(RunFilesTest, WithoutTheKeysNothingIsWritten) {
  write_config("");
  const testing::RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, testing::console_lines(
                               {"Quelp: working...", "Writing msg to : All", "Writing msg to : All",
                                "Area NOSUCH not found in area list, message "
                                "skipped",
                                "Error opening msg-base...",
                                "  area BROKEN: *.msg directory host/gone: directory not found",
                                "Writing msg to : All"}));
  EXPECT_EQ(testing::list_dir(dir_.path()), (std::vector<std::string>{"host", "q.cfg"}));
}

TEST_F(RunFilesTest, LogAndEchotossAreAppendedBesideOtherLines) {
  write_config("LOGFILE logs/quelp.log\r\nECHOTOSSLOG echotoss.log\r\n");
  // The directory has to be there first: a log path in a missing directory is reported as not
  // found and is not created.
  mkdir(dir_.file("logs").c_str(), 0777);
  write_file(dir_.file("logs/quelp.log"), "2026-12-23 22:00:00 hpt[77]: toss done\n");
  write_file(dir_.file("echotoss.log"), "FIDO.TEST\n");
  const testing::RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  // The console says what it said without the keys.
  EXPECT_EQ(result.output.find("log"), std::string::npos) << result.output;

  std::vector<std::string> expected = {"2026-12-23 22:00:00 hpt[77]: toss done"};
  expected.insert(expected.end(), kRunLines.begin(), kRunLines.end());
  std::vector<std::string> texts = log_texts(read_file(dir_.file("logs/quelp.log")));
  ASSERT_FALSE(texts.empty());
  // The foreign line names hpt instead of quelp, so log_texts marks it. The mark is cut off again
  // to compare it as it was written.
  texts[0].erase(0, std::string("UNSTAMPED ").size());
  EXPECT_EQ(texts, expected);
  // LOCAL got two messages in the run but is appended once, after the line that was already there.
  EXPECT_EQ(read_file(dir_.file("echotoss.log")), "FIDO.TEST\nLOCAL\n");

  // The same day without /F: the stop is logged, nothing is stored, nothing for the tosser.
  const testing::RunResult again = run("q.cfg");
  EXPECT_EQ(again.output, testing::console_lines({"Already ran today, so skipping now."}));
  texts = log_texts(read_file(dir_.file("logs/quelp.log")));
  EXPECT_EQ(texts.back(), "already ran today (configuration q.cfg), stopping");
  // The stopped run adds a single line, with no start or end line around it.
  EXPECT_EQ(texts.size(), expected.size() + 1);
  EXPECT_EQ(read_file(dir_.file("echotoss.log")), "FIDO.TEST\nLOCAL\n");
}

// Typed in UTF-8 and stored in CP866: the log shows what was typed, the base holds CP866.
TEST_F(RunFilesTest, LogOfAConvertedMessageIsUtf8) {
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  write_file(dir_.file("q.cfg"),
             "[General]\nTMPATH host/\nTMBBS areas.bbs\nNUMMSGS 1\nLOGFILE quelp.log\n"
             "CHARSET UTF-8\n[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\n"
             "CODEPAGE CP866\nRECNAME " +
                 privet + "\nSUBJECT " + privet + "\nAREA LOCAL\n");
  EXPECT_EQ(run().exit_code, 0);
  const std::vector<std::string> texts = log_texts(read_file(dir_.file("quelp.log")));
  // One message gives three lines: start, posted and end.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "posted MESSAGE-1 to area LOCAL (*.msg directory host/local) as #2, to \"" +
                          privet + "\", subject \"" + privet + "\"");
  const std::string stored = read_file(dir_.file("host/local/2.msg"));
  // The recipient's name begins at byte 36 of a *.msg header, after the 36 bytes of the sender's.
  // Its six letters take twelve bytes in UTF-8 but six in CP866, and the seventh byte compared is
  // the terminating NUL, which the explicit length keeps in the expected string.
  EXPECT_EQ(stored.substr(36, 7), std::string("\x8F\xE0\xA8\xA2\xA5\xE2\0", 7));
}

TEST_F(RunFilesTest, NoEchoStoredAppendsNothing) {
  write_config("ECHOTOSSLOG echotoss.log\r\n");
  // With the directory gone both LOCAL messages fail too. The netmail is still posted, but it
  // names no echo area, so the file is not even created.
  rmdir(dir_.file("host/local").c_str());
  EXPECT_EQ(run().exit_code, 0);
  EXPECT_FALSE(testing::path_exists(dir_.file("echotoss.log")));
}

TEST_F(RunFilesTest, EightConcurrentRunsWriteWholeLines) {
  write_config("LOGFILE quelp.log\r\nECHOTOSSLOG echotoss.log\r\n");
  // The runs start in the background and share one base, one log and one echotoss file. Each needs
  // /F, or those that start later could stop because the day's run is done. A plain wait returns 0
  // whatever the runs returned, so it is the counts below that show each run got to its end.
  std::string command = "cd '" + dir_.path() +
                        "' && for i in 1 2 3 4 5 6 7 8; do "
                        "TZ=UTC ASAN_OPTIONS=detect_leaks=1 '" QUELP_BINARY
                        "' q.cfg /F >/dev/null & done; wait";
  ASSERT_EQ(run_command(command, nullptr), 0);
  const std::vector<std::string> texts = log_texts(read_file(dir_.file("quelp.log")));
  // Seven lines a run make 56 in all.
  EXPECT_EQ(texts.size(), 8 * kRunLines.size());
  int starts = 0;
  int ends = 0;
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find("UNSTAMPED"), std::string::npos) << text;
    // Each comparison adds 0 or 1. Only the first and last lines are compared in full, as the
    // message numbers between them depend on how the runs interleave.
    starts += text == kRunLines.front();
    ends += text == kRunLines.back();
  }
  EXPECT_EQ(starts, 8);
  EXPECT_EQ(ends, 8);
  // The tally removes repeats only within one run, so eight runs leave eight lines.
  std::string eight_tags;
  for (int i = 0; i < 8; ++i) eight_tags += "LOCAL\n";
  EXPECT_EQ(read_file(dir_.file("echotoss.log")), eight_tags);
  // Two LOCAL messages from each of eight runs make 16 files. A number taken by two runs would
  // leave fewer.
  EXPECT_EQ(testing::list_dir(dir_.file("host/local")).size(), 16u);
}

// The two paths fail at different times: the log is opened before the first message, the echotoss
// file written after the last. Hence one complaint opens the output and the other closes it.
TEST_F(RunFilesTest, UnwritablePathsGiveOneLineAndTheRunGoesOn) {
  write_config("LOGFILE nowhere/quelp.log\r\nECHOTOSSLOG nowhere/echotoss.log\r\n");
  const testing::RunResult result = run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.output,
      testing::console_lines(
          {"Cannot open log file nowhere/quelp.log (path not found), going on without it",
           "Quelp: working...", "Writing msg to : All", "Writing msg to : All",
           "Area NOSUCH not found in area list, message skipped", "Error opening msg-base...",
           "  area BROKEN: *.msg directory host/gone: directory not found", "Writing msg to : All",
           "Cannot write echotoss file nowhere/echotoss.log (path not found)"}));
  EXPECT_EQ(testing::list_dir(dir_.file("host/local")),
            (std::vector<std::string>{"2.msg", "3.msg"}));
}

TEST_F(RunFilesTest, FatalErrorsAreLoggedWithTheirCode) {
  write_config("LOGFILE quelp.log\r\n");
  // The netmail message comes first and is stored without the area list. MESSAGE-2 is the first to
  // need it, so the run ends there with the error's code as its exit code, yet still logs its end
  // line.
  std::remove(dir_.file("host/areas.bbs").c_str());
  const testing::RunResult result = run();
  EXPECT_EQ(result.exit_code, 2);
  const std::vector<std::string> texts = log_texts(read_file(dir_.file("quelp.log")));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       kRunLines[0], kRunLines[1],
                       "Fatal error 2 (file not found) reading area list host/areas.bbs",
                       "end: 1 posted, 0 skipped, 0 failed"}));
}

}  // namespace
}  // namespace quelp
