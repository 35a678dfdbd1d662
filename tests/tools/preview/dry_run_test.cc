// --dry-run on the binary: which messages are due on a date, what is said about their
// bases, the text with --verbose, and that nothing on disk changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "host_tree.h"
#include "quelp_runner.h"
#include "run/console_lines.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::file_stamp;
using testing::list_dir;
using testing::read_file;
using testing::run_quelp;
using testing::set_file_stamp;
using testing::TempDir;
using testing::write_file;

// The clock handed to the binary in these tests, a Thursday in December. Runs without --date take
// their day from it, so the expected weekdays and counts depend on this value.
constexpr char kNow[] = "2026-12-24 10:00:00";

// getline drops the newline and yields nothing after a final one, so back() is the last printed
// line and not an empty string. Blank lines inside the text are kept, and the tests rely on their
// positions.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first line of every block.
std::vector<std::string> block_heads(const std::string& output) {
  // A block's other lines are indented or blank, so the prefix at the start of a line is enough to
  // find the heads.
  std::vector<std::string> heads;
  for (const std::string& line : lines_of(output)) {
    if (line.starts_with("[MESSAGE-")) heads.push_back(line);
  }
  return heads;
}

// Sender and recipient are given once for all sections, which is why the blocks below all show
// Sysop (2:280/1). The sections are numbered from MESSAGE-1 in the order of the vector.
std::string config_of(const std::vector<std::string>& sections) {
  return testing::host_config(sections,
                              "SENDERADDRESS 2:280/5555.0\nRECNAME Sysop\nRECADDRESS 2:280/1\n");
}

// gtest builds a new fixture for every test, so each one gets its own directory and host tree and
// may change files freely.
class DryRunTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::make_tool_host(dir_); }
  TempDir dir_;
};

// One configuration with eight rules is looked at on five days. The strings below are the heads of
// messages that are not due; each row swaps in "due" for the ones its day matches.
TEST_F(DryRunTest, DatesAgainstOneConfiguration) {
  write_file(
      dir_.file("QUELP.CFG"),
      config_of({"SENDDATE 00-00 ALL\nAREA NETMAIL\n", "SENDDATE 00-00 MON,WEN,FRI\nAREA NETMAIL\n",
                 "SENDDATE 01-01 ALL\nAREA NETMAIL\n", "SENDDATE 29-02 ALL\nAREA NETMAIL\n",
                 "SENDDATE 00-00 SAT SUN\nAREA NETMAIL\n", "SENDDATE 15-00 ALL\nAREA NETMAIL\n",
                 "SENDDATE 00-12 THU\nAREA NETMAIL\n", "SENDDATE 00-00 WED\nAREA NETMAIL\n"}));
  const std::string every = "[MESSAGE-1] due";
  const std::string weekdays =
      "[MESSAGE-2] not due: SENDDATE 00-00 MON,WEN,FRI matches only Mondays, Wednesdays and "
      "Fridays";
  const std::string new_year = "[MESSAGE-3] not due: SENDDATE 01-01 ALL matches only 1 January";
  const std::string leap = "[MESSAGE-4] not due: SENDDATE 29-02 ALL matches only 29 February";
  const std::string weekend =
      "[MESSAGE-5] not due: SENDDATE 00-00 SAT SUN matches only Saturdays and Sundays";
  const std::string fifteenth =
      "[MESSAGE-6] not due: SENDDATE 15-00 ALL matches only day 15 of each month";
  const std::string december =
      "[MESSAGE-7] not due: SENDDATE 00-12 THU matches only Thursdays in December";
  // WED is not one of the weekday words, WEN is. The row for Wednesday 2026-12-30 shows both
  // sides: MESSAGE-2 with WEN is due and MESSAGE-8 is not.
  const std::string never =
      "[MESSAGE-8] not due: SENDDATE 00-00 WED is never due: it names no day the rule knows "
      "(SUN MON TUE WEN THU FRI SAT ALL)";
  const struct {
    const char* date;
    std::vector<std::string> heads;
  } cases[] = {
      {"2026-12-24",  // a Thursday in December
       {every, weekdays, new_year, leap, weekend, fifteenth, "[MESSAGE-7] due", never}},
      {"2027-01-01",  // a Friday, New Year
       {every, "[MESSAGE-2] due", "[MESSAGE-3] due", leap, weekend, fifteenth, december, never}},
      {"2028-02-29",  // the leap day, a Tuesday
       {every, weekdays, new_year, "[MESSAGE-4] due", weekend, fifteenth, december, never}},
      {"2027-05-15",  // a Saturday, the fifteenth
       {every, weekdays, new_year, leap, "[MESSAGE-5] due", "[MESSAGE-6] due", december, never}},
      {"2026-12-30",  // a Wednesday: WEN, not WED
       {every, "[MESSAGE-2] due", new_year, leap, weekend, fifteenth, december, never}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    // The clock stays at kNow in all rows, so only --date moves the day.
    auto result = run_quelp(dir_.path(), std::string("--dry-run --date ") + c.date, kNow);
    // Messages that are not due do not affect the exit code; it becomes 1 when a due message
    // cannot be posted.
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(block_heads(result.output), c.heads);
  }
  // Without --date the day comes from the clock. On that Thursday in December MESSAGE-1 and
  // MESSAGE-7 are due, hence "2 of 8" in the last line.
  auto today = run_quelp(dir_.path(), "-n", kNow);
  EXPECT_EQ(lines_of(today.output).at(0),
            "Dry run of QUELP.CFG for 2026-12-24 (Thursday): nothing is written.");
  EXPECT_EQ(lines_of(today.output).back(),
            "2 of 8 messages due on 2026-12-24 (Thursday); all of them could be posted.");
  // The preview's lines end in a plain newline, with no carriage return anywhere.
  EXPECT_EQ(today.output.find('\r'), std::string::npos);
}

// The day and month in one digit each: not due on the day meant, and the block says why.
TEST_F(DryRunTest, DateWithOneDigitSaysTwoAreNeeded) {
  // The date asked for is the one "1-1" seems to mean, so a match on the numbers alone would show
  // the message as due.
  write_file(dir_.file("QUELP.CFG"), config_of({"SENDDATE 1-1 ALL\nAREA NETMAIL\n"}));
  auto result = run_quelp(dir_.path(), "--dry-run --date 2027-01-01", kNow);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(block_heads(result.output),
            std::vector<std::string>{"[MESSAGE-1] not due: SENDDATE 1-1 ALL is never due: the day "
                                     "and the month need two digits each (\"01-01 ALL\")"});
}

TEST_F(DryRunTest, BasesAndTheirProblems) {
  // Only the .jhr file of this base exists, so the area HALF is found but reported with its text
  // file missing.
  write_file(dir_.file("host/msgs/half.jhr"), std::string(1024, '\0'));
  // With 7.msg as the highest number, MESSAGE-1 would become 8. MESSAGE-2 goes to the same area
  // and must show 9: the preview counts the messages it has already shown, although none is
  // written.
  write_file(dir_.file("host/msgs/local/7.msg"), std::string(190, '\0'));
  write_file(dir_.file("rules.txt"), "one\n");
  write_file(dir_.file("QUELP.CFG"),
             config_of({"SENDDATE 00-00 ALL\nAREA local\nINCLUDE rules.txt\n",
                        "SENDDATE 00-00 ALL\nAREA LOCAL\nINCLUDE absent.txt\n",
                        "SENDDATE 00-00 ALL\nAREA JAMAREA\n", "SENDDATE 00-00 ALL\nAREA GONE\n",
                        "SENDDATE 00-00 ALL\nAREA HALF\n", "SENDDATE 00-00 ALL\nAREA BADTAG\n",
                        "SENDDATE 01-01 ALL\nAREA GONE\n", "SENDDATE 00-00 ALL\nAREA NETMAIL\n"}));
  // A stamp older than today keeps the note about an already stamped configuration out, so the
  // second expected line is blank.
  set_file_stamp(dir_.file("QUELP.CFG"), "2026-12-01 08:00:00");
  auto result = run_quelp(dir_.path(), "--dry-run", kNow);
  // The exit code comes from messages 4, 5 and 6, which are due but have no usable base. The
  // absent include of MESSAGE-2 does not stop it from being posted, and MESSAGE-7 is not due, so
  // its missing directory does not count: 7 due, 3 not postable.
  EXPECT_EQ(result.exit_code, 1);
  const std::vector<std::string> expected = {
      "Dry run of QUELP.CFG for 2026-12-24 (Thursday): nothing is written.",
      "",
      "[MESSAGE-1] due",
      "  to:       Sysop (2:280/1)",
      "  area:     LOCAL",
      "  base:     *.msg directory host/msgs/local, exists, writable",
      "  number:   8",
      "  include:  rules.txt, found",
      "",
      "[MESSAGE-2] due",
      "  to:       Sysop (2:280/1)",
      "  area:     LOCAL",
      "  base:     *.msg directory host/msgs/local, exists, writable",
      "  number:   9",
      "  include:  absent.txt: not found",
      "",
      "[MESSAGE-3] due",
      "  to:       Sysop (2:280/1)",
      "  area:     JAMAREA",
      "  base:     JAM base host/msgs/jam, exists, writable",
      "",
      "[MESSAGE-4] due, but cannot be posted: directory not found",
      "  to:       Sysop (2:280/1)",
      "  area:     GONE",
      "  base:     *.msg directory host/msgs/gone: directory not found (quelp --create GONE "
      "makes it)",
      "",
      "[MESSAGE-5] due, but cannot be posted: text file not found",
      "  to:       Sysop (2:280/1)",
      "  area:     HALF",
      "  base:     JAM base host/msgs/half: text file not found",
      "",
      "[MESSAGE-6] due, but cannot be posted: area not in the area list",
      "  to:       Sysop (2:280/1)",
      "  area:     BADTAG, not in the area list host/TM.BBS",
      "",
      "[MESSAGE-7] not due: SENDDATE 01-01 ALL matches only 1 January",
      "  to:       Sysop (2:280/1)",
      "  area:     GONE",
      "  base:     *.msg directory host/msgs/gone: directory not found (quelp --create GONE "
      "makes it)",
      "",
      "[MESSAGE-8] due",
      "  to:       Sysop (2:280/1)",
      "  area:     NETMAIL",
      "  base:     netmail directory host/netmail, exists, writable",
      "  number:   2",
      "",
      "7 of 8 messages due on 2026-12-24 (Thursday); 3 could not be posted.",
  };
  // Comparing the whole output also fixes the order of the blocks and the blank lines between
  // them.
  EXPECT_EQ(lines_of(result.output), expected);
}

// A netmail goes where its RECADDRESS says: one that is no address cannot be posted as
// meant; a domain is no part of the address.
TEST_F(DryRunTest, NetmailRecipientAddress) {
  // Built by hand because config_of gives all messages the same RECADDRESS, and here each needs
  // its own.
  const std::string general = "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 4\n";
  std::string config = general;
  const char* addresses[] = {"2:5020/1@fidonet", "Sysop", "5020/1", "2:5020/1.7"};
  // The bound has to agree with both the number of addresses and NUMMSGS 4 above.
  for (int i = 0; i < 4; ++i) {
    config += "[MESSAGE-" + std::to_string(i + 1) +
              "]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:5020/99\nRECNAME Sysop\nAREA NETMAIL\n"
              "RECADDRESS " +
              addresses[i] + "\n";
  }
  write_file(dir_.file("QUELP.CFG"), config);
  auto result = run_quelp(dir_.path(), "--dry-run", kNow);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(block_heads(result.output),
            (std::vector<std::string>{
                "[MESSAGE-1] due",
                "[MESSAGE-2] due, but cannot be posted: RECADDRESS Sysop is no address "
                "(zone:net/node[.point][@domain]); a run addresses the netmail to 0:0/0",
                "[MESSAGE-3] due, but cannot be posted: RECADDRESS 5020/1 is no address "
                "(zone:net/node[.point][@domain]); a run addresses the netmail to 0:5020/1",
                "[MESSAGE-4] due"}));
  // The domain is dropped from the shown address, so 2:5020/1@fidonet appears as 2:5020/1, while
  // the point in 2:5020/1.7 is kept.
  const std::vector<std::string> lines = lines_of(result.output);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  to:       Sysop (2:5020/1)"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  to:       Sysop (2:5020/1.7)"), lines.end());
  // Messages that cannot be posted still count as due, so all four are in the first number and two
  // of them in the second.
  EXPECT_EQ(lines.back(), "4 of 4 messages due on 2026-12-24 (Thursday); 2 could not be posted.");
}

TEST_F(DryRunTest, FullDirectoryCannotTakeAMessage) {
  // The next message would need number 32000, one past the limit. This single file is enough,
  // since the highest number decides and not how many files there are.
  write_file(dir_.file("host/msgs/local/31999.msg"), std::string(190, '\0'));
  write_file(dir_.file("QUELP.CFG"), config_of({"SENDDATE 00-00 ALL\nAREA LOCAL\n"}));
  auto result = run_quelp(dir_.path(), "-n", kNow);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(block_heads(result.output),
            std::vector<std::string>{
                "[MESSAGE-1] due, but cannot be posted: message number limit 31999 reached"});
}

// Takes the text blocks from the preview, then does a real run and reads the stored messages back;
// both must give the same lines. The preview has to come first, as the run adds messages to the
// tree.
TEST_F(DryRunTest, VerboseTextIsWhatTheRunStores) {
  // One line ends in CR LF and the other in LF alone, so the comparison covers both endings.
  write_file(dir_.file("rules.txt"), "alpha\r\nbeta\n");
  write_file(dir_.file("QUELP.CFG"),
             config_of({"SENDDATE 00-00 ALL\nAREA NETMAIL\nFLAGS KFS\nMSGTEXT Hello\nMSGTEXT\n"
                        "MSGTEXT there\n",
                        "SENDDATE 00-00 ALL\nAREA LOCAL\nINCLUDE rules.txt\nMSGTEXT Rules:\n"}));
  auto preview = run_quelp(dir_.path(), "--dry-run --verbose", kNow);
  EXPECT_EQ(preview.exit_code, 0);
  // The text blocks (up to the blank line before the next block), the MSGID serial
  // (random in every run) left out.
  std::vector<std::vector<std::string>> texts;
  // True between a "  text:" line and the next block head or the closing summary. The head, the
  // area and the other lines outside that stretch are ignored.
  bool in_text = false;
  for (const std::string& line : lines_of(preview.output)) {
    if (line == "  text:") {
      texts.emplace_back();
      in_text = true;
    } else if (line.starts_with("[MESSAGE-") ||
               line.find(" messages due on ") != std::string::npos) {
      // The blank line that separates blocks was collected as text, so it is taken off again here.
      // The summary is preceded by such a line too, which is why it also ends a block.
      if (in_text) texts.back().pop_back();
      in_text = false;
    } else if (in_text && !line.starts_with("    ^AMSGID")) {
      texts.back().push_back(line);
    }
  }
  // Fatal, because the checks below index both blocks.
  ASSERT_EQ(texts.size(), 2u);
  // The bare MSGTEXT becomes an empty line and is shown without the four-space indent. INTL puts
  // the recipient before the sender, whose zero point is left out.
  EXPECT_EQ(texts[0],
            (std::vector<std::string>{"    ^AINTL 2:280/1 2:280/5555", "    ^AFLAGS KFS",
                                      "    Hello", "", "    there", "    --- Quelp 1.04"}));

  // /F makes the run post whatever the configuration's date stamp says.
  ASSERT_EQ(run_quelp(dir_.path(), "/F", kNow).exit_code, 0);
  // Turns a stored message into the form the preview prints, so that the two can be compared line
  // by line.
  auto stored_lines = [](const std::string& path) {
    // The text follows the 190-byte header of a *.msg file and ends at the first NUL. substr
    // throws if the file is shorter than the header, which fails the test.
    std::string body = read_file(path).substr(190);
    body = body.substr(0, body.find('\0'));
    std::vector<std::string> lines;
    std::string line;
    for (char c : body) {
      // Stored lines end in a carriage return, and a line is added only when one is met; anything
      // after the last is dropped.
      if (c == '\r') {
        // Here the control character is still the raw byte 1, whereas the preview shows it as ^A.
        // The serial differs between the two executions, so this line is left out on both sides.
        if (!line.starts_with("\x01MSGID")) {
          std::string shown;
          for (char d : line) shown += d == '\x01' ? std::string("^A") : std::string(1, d);
          lines.push_back(shown.empty() ? "" : "    " + shown);
        }
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  };
  // Each area takes its new message as number 2, the next one free in the host tree.
  EXPECT_EQ(stored_lines(dir_.file("host/netmail/2.msg")), texts[0]);
  EXPECT_EQ(stored_lines(dir_.file("host/msgs/local/2.msg")), texts[1]);
  // The area message ends with an origin line; the netmail's expected text above has none.
  EXPECT_EQ(texts[1].back(), "     * Origin: Brought to you by Quelp (2:280/5555.0)");
}

// Every entry below the directory with its size and modification time.
std::map<std::string, std::string> snapshot(const std::string& root) {
  // Keyed by path, so the order in which the directory is walked does not matter, and comparing
  // two maps shows entries added, removed or changed.
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    struct stat info = {};
    // lstat describes a symbolic link itself instead of its target. With nanoseconds in the entry,
    // a rewrite at the same size within one second still shows.
    lstat(entry.path().c_str(), &info);
    entries[entry.path().string()] = std::to_string(info.st_size) + " " +
                                     std::to_string(info.st_mtim.tv_sec) + "." +
                                     std::to_string(info.st_mtim.tv_nsec);
  }
  // The iterator does not yield the root itself. Its modification time is added because it moves
  // when a file is created directly in it, even one deleted again before the second snapshot.
  struct stat info = {};
  lstat(root.c_str(), &info);
  entries[root] = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  return entries;
}

TEST_F(DryRunTest, WritesNothingAnywhere) {
  write_file(dir_.file("host/msgs/local/2.msg"), std::string(190, '\0'));
  write_file(dir_.file("rules.txt"), std::string(6000, 'r') + "\n");
  std::string long_text;
  // 24 lines of 80 characters make 1920 characters of text in each message that uses them, besides
  // the 6000-character line in rules.txt.
  for (int i = 0; i < 24; ++i) long_text += "MSGTEXT " + std::string(80, 'x') + "\n";
  // With the log and the tosser's list named, neither is written either.
  std::string config =
      config_of({"SENDDATE 00-00 ALL\nAREA NETMAIL\n" + long_text,
                 "SENDDATE 00-00 ALL\nAREA LOCAL\nINCLUDE rules.txt\n" + long_text,
                 "SENDDATE 00-00 ALL\nAREA JAMAREA\nINCLUDE rules.txt\n" + long_text,
                 "SENDDATE 00-00 ALL\nAREA GONE\n"});
  // Inserting before NUMMSGS puts both settings among the general ones, ahead of the message
  // sections. If the word were not there, insert would throw.
  config.insert(config.find("NUMMSGS"), "LOGFILE quelp.log\nECHOTOSSLOG echotoss.log\n");
  write_file(dir_.file("QUELP.CFG"), config);
  // A stamp of today would stop a run; it neither stops the preview nor is it moved.
  set_file_stamp(dir_.file("QUELP.CFG"), "2026-12-24 08:00:00");
  // Taken after the last change the test makes itself; setting the stamp later would alter the
  // configuration's time and look like a write by the preview.
  const auto before = snapshot(dir_.path());
  auto result = run_quelp(dir_.path(), "--dry-run --verbose --date 2027-01-01", kNow);
  EXPECT_EQ(result.exit_code, 1);  // GONE has no directory
  // All four messages are shown although the last cannot be posted, so one that is blocked does
  // not cut the preview short.
  EXPECT_EQ(block_heads(result.output).size(), 4u);
  EXPECT_EQ(snapshot(dir_.path()), before);
  EXPECT_EQ(file_stamp(dir_.file("QUELP.CFG")), "2026-12-24 08:00:00");
  // Today's preview says what the stamp means for a run, and still writes nothing.
  auto today = run_quelp(dir_.path(), "-n", kNow);
  // The note takes the second line, which is blank when the stamp is older.
  EXPECT_EQ(lines_of(today.output).at(1),
            "Note: the configuration's date stamp shows today, so a run today without /F posts "
            "nothing.");
  // Compared with the same first snapshot, so it covers both previews together.
  EXPECT_EQ(snapshot(dir_.path()), before);
}

TEST_F(DryRunTest, ConfigurationAndAreaListItCannotRead) {
  // 2>&1 joins the error stream to the output, so one string holds whatever the binary says.
  auto missing = run_quelp(dir_.path(), "--dry-run NONE.CFG 2>&1", kNow);
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.output,
            "quelp: NONE.CFG: cannot be read (file not found); a run stops with \"Fatal error 2 "
            "(file not found) opening configuration file NONE.CFG\"\n");
  // This [General] section has no TMBBS line and is refused as a whole; the next configuration
  // adds one and gets as far as reading the area list.
  write_file(dir_.file("QUELP.CFG"), "[General]\nTMPATH host/\nNUMMSGS 1\n");
  auto general = run_quelp(dir_.path(), "-n 2>&1", kNow);
  EXPECT_EQ(general.exit_code, 1);
  // The expected text is built from the program's own constant, so a change to that line's wording
  // needs no change here.
  EXPECT_NE(general.output.find(quoted_line(kGeneralErrorLine)), std::string::npos);
  // NO.BBS is looked up below TMPATH, which gives the host/NO.BBS named in the message.
  write_file(dir_.file("QUELP.CFG"),
             "[General]\nTMPATH host/\nTMBBS NO.BBS\nNUMMSGS 1\n"
             "[MESSAGE-1]\nAREA LOCAL\n");
  auto list = run_quelp(dir_.path(), "-n 2>&1", kNow);
  EXPECT_EQ(list.exit_code, 1);
  EXPECT_NE(list.output.find("quelp: a run stops here with \"Fatal error 2 (file not found) "
                             "reading area list host/NO.BBS\""),
            std::string::npos)
      << list.output;
  // The configuration still names the absent area list, which alone would end in 1. Getting 2
  // shows that the date is rejected before the list is read.
  auto leap = run_quelp(dir_.path(), "-n --date 2027-02-29 2>&1", kNow);
  EXPECT_EQ(leap.exit_code, 2);
  EXPECT_NE(leap.output.find("--date 2027-02-29 is not a date: 2027 is not a leap year"),
            std::string::npos)
      << leap.output;
}

}  // namespace
}  // namespace quelp
