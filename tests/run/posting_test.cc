// Posting end to end on the binary: bases that cannot be opened, include files, areas
// missing from the area list, several messages into one area.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_tree.h"
#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "quelp_runner.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::kMonday;
using testing::list_dir;
using testing::read_file;
using testing::run_quelp;
using testing::TempDir;
using testing::write_file;

class PostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running on a half-made tree.
    ASSERT_TRUE(testing::make_host_tree(
        dir_.path(), "msgs/local LOCAL MSG\nmsgs/gone GONE MSG\nmsgs/nojam NOJAM JAM\n",
        {"msgs/local"}));
  }
  // A configuration of the given message sections, numbered in order.
  void write_config(const std::vector<std::string>& messages) {
    write_file(dir_.file("QUELP.CFG"), testing::host_config(messages, "SENDERADDRESS 2:280/1.0\n"));
  }
  // Returns what follows the 190-byte header of a stored *.msg file: the control lines and the
  // text. A shorter file makes substr throw.
  std::string body(const std::string& path) { return read_file(path).substr(190); }
  TempDir dir_;
};

// Puts a message that can be posted behind two whose bases fail to open, one of each kind. The run
// must report both failures, still write the third message and end with exit code 0.
TEST_F(PostingTest, BaseThatCannotBeOpenedDoesNotStopTheLoop) {
  // The date 00-00 matches any date and ALL any weekday, so these messages are due whatever day
  // the run is given.
  write_config({"SENDDATE 00-00 ALL\nAREA GONE\nRECNAME One\n",
                "SENDDATE 00-00 ALL\nAREA NOJAM\nRECNAME Two\n",
                "SENDDATE 00-00 ALL\nAREA NETMAIL\nRECNAME Three\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...", "Error opening msg-base...",
                           "  area GONE: *.msg directory host/msgs/gone: directory not found",
                           "Error opening msg-base...",
                           "  area NOJAM: JAM base host/msgs/nojam: header file not found",
                           "Writing msg to : Three"}));
  // NETMAIL is not in the area list, yet it leads to the host's netmail directory.
  EXPECT_EQ(list_dir(dir_.file("host/netmail")), (std::vector<std::string>{"2.msg"}));
}

// Alternates failing and working opens of both kinds: GONE fails, JAMAREA works, NOJAM fails,
// LOCAL works, JAMAREA works again. State left behind by a failed open would show in the message
// after it.
TEST_F(PostingTest, FailedOpenDoesNotSpoilTheNextBase) {
  // Replaces the area list from SetUp to add JAMAREA, whose base has to be created before the run
  // because posting opens existing bases only.
  write_file(
      dir_.file("host/TM.BBS"),
      "msgs/gone GONE MSG\nmsgs/jam JAMAREA JAM\nmsgs/nojam NOJAM JAM\nmsgs/local LOCAL MSG\n");
  {
    JamBase base;
    base.set_base_path(dir_.file("host/msgs/jam"));
    ASSERT_EQ(base.create_base(0, 0), 0);
  }
  write_config({"SENDDATE 00-00 ALL\nAREA GONE\nRECNAME One\n",
                "SENDDATE 00-00 ALL\nAREA JAMAREA\nRECNAME Two\n",
                "SENDDATE 00-00 ALL\nAREA NOJAM\nRECNAME Three\n",
                "SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME Four\n",
                "SENDDATE 00-00 ALL\nAREA JAMAREA\nRECNAME Five\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...", "Error opening msg-base...",
                           "  area GONE: *.msg directory host/msgs/gone: directory not found",
                           "Writing msg to : Two", "Error opening msg-base...",
                           "  area NOJAM: JAM base host/msgs/nojam: header file not found",
                           "Writing msg to : Four", "Writing msg to : Five"}));
  JamBase base;
  base.set_base_path(dir_.file("host/msgs/jam"));
  ASSERT_EQ(base.open_base(), 0);
  // Messages Two and Five: the second open of the same base must append to it.
  EXPECT_EQ(base.count_messages(), 2);
  base.close_base();
  EXPECT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg"}));
}

// A missing include file costs the message nothing but the included lines: it is reported after
// the "Writing" line, and the message is still stored with its own text.
TEST_F(PostingTest, IncludeFileMissingAndOfThreeLines) {
  // The three lines end in CR LF, in LF and in nothing; the stored body must end each with a
  // single CR.
  write_file(dir_.file("three.txt"), "alpha\r\nbeta\ngamma");
  // INCLUDE stands before MSGTEXT here, yet the body has the text first and the file after it, so
  // the order of the keys does not decide the order in the message.
  write_config({"SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME One\nINCLUDE absent.txt\nMSGTEXT text\n",
                "SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME Two\nINCLUDE three.txt\nMSGTEXT text\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.output,
      console_lines({"Quelp: working...", "Writing msg to : One", "Include file doesn't exist",
                     "  area LOCAL: include file absent.txt: not found", "Writing msg to : Two"}));
  // ASSERT, because both files are read next.
  ASSERT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg", "3.msg"}));
  std::string without = body(dir_.file("host/msgs/local/2.msg"));
  // The tear line follows the text directly, so the missing file leaves no empty line behind.
  EXPECT_NE(without.find("\rtext\r--- Quelp 1.04\r * Origin: "), std::string::npos) << without;
  std::string with = body(dir_.file("host/msgs/local/3.msg"));
  EXPECT_NE(with.find("\rtext\ralpha\rbeta\rgamma\r--- Quelp 1.04\r * Origin: "), std::string::npos)
      << with;
}

TEST_F(PostingTest, UnknownAreaIsSkippedOnlyWhenDue) {
  // On a Monday the TUE message is not due and must print nothing, although its area is unknown
  // too. The third has no AREA and gets a line of its own. The fourth shows that area tags match
  // without regard to case.
  write_config({"SENDDATE 00-00 ALL\nAREA BADTAG\nRECNAME One\n",
                "SENDDATE 00-00 TUE\nAREA BADTAG\nRECNAME Two\n",
                "SENDDATE 00-00 ALL\nRECNAME Three\n",
                "SENDDATE 00-00 ALL\nAREA local\nRECNAME Four\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.output,
      console_lines({"Quelp: working...", "Area BADTAG not found in area list, message skipped",
                     "No AREA given, message skipped", "Writing msg to : Four"}));
  EXPECT_EQ(list_dir(dir_.path()),
            (std::vector<std::string>{"QUELP.CFG", "host"}));  // nothing in the host directory
  // The host directory holds just what the tree was made with, so the skipped messages left no
  // files there.
  EXPECT_EQ(list_dir(dir_.file("host")), (std::vector<std::string>{"TM.BBS", "msgs", "netmail"}));
  EXPECT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg"}));
}

TEST_F(PostingTest, TwoMessagesForOneAreaAndOneNotDue) {
  // Weekday and date must both match. MON fits the day of the run, 04-03 is its date, and 05-03 is
  // not, so the third message is left out without a line.
  write_config({"SENDDATE 00-00 MON\nAREA LOCAL\nRECNAME One\n",
                "SENDDATE 04-03 ALL\nAREA LOCAL\nRECNAME Two\n",
                "SENDDATE 05-03 ALL\nAREA LOCAL\nRECNAME Three\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...", "Writing msg to : One", "Writing msg to : Two"}));
  EXPECT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg", "3.msg"}));
  // Every message carries its own serial.
  std::string first = body(dir_.file("host/msgs/local/2.msg"));
  // The first line of the body, up to the first CR, holds the serial. Sender and area are the same
  // in both messages, so the serial is what has to make the lines differ.
  std::string second = body(dir_.file("host/msgs/local/3.msg"));
  EXPECT_NE(first.substr(0, first.find('\r')), second.substr(0, second.find('\r')));
}

// Both runs are given the same time, so the time alone cannot make the serials differ. With /F the
// second run posts again on the same day, which gives 3.msg.
TEST_F(PostingTest, SerialsDifferBetweenRunsInTheSameSecond) {
  write_config({"SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME One\n"});
  run_quelp(dir_.path(), "/F", kMonday);
  run_quelp(dir_.path(), "/F", kMonday);
  std::string first = body(dir_.file("host/msgs/local/2.msg"));
  std::string second = body(dir_.file("host/msgs/local/3.msg"));
  EXPECT_NE(first.substr(0, first.find('\r')), second.substr(0, second.find('\r')));
}

// An include name is taken as written: "*" and "?" are no wildcards, so a pattern that
// only matches other files is a missing include file, and the run goes on.
TEST_F(PostingTest, IncludeFileThatIsAPatternIsMissing) {
  write_file(dir_.file("notice.txt"), "x\n");
  write_file(dir_.file("host/rules.txt"), "rules\n");
  // Each pattern would match a file made above: "*.txt" and "notice.*" match notice.txt, and
  // "host/rules.tx?" matches host/rules.txt.
  for (const char* pattern : {"*.txt", "host/rules.tx?", "notice.*"}) {
    SCOPED_TRACE(pattern);
    // Emptied for each pattern so that numbering starts at 2 again, then made anew because a
    // missing directory cannot be opened.
    std::filesystem::remove_all(dir_.file("host/msgs/local"));
    std::filesystem::create_directories(dir_.file("host/msgs/local"));
    write_config({"SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME One\nMSGTEXT text\nINCLUDE " +
                      std::string(pattern) + "\n",
                  "SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME Two\n"});
    auto result = run_quelp(dir_.path(), "/F", kMonday);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(
        result.output,
        console_lines({"Quelp: working...", "Writing msg to : One", "Include file doesn't exist",
                       "  area LOCAL: include file " + std::string(pattern) + ": not found",
                       "Writing msg to : Two"}));
    ASSERT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg", "3.msg"}));
    // Text followed at once by the tear line proves that nothing from a matching file came in.
    EXPECT_NE(body(dir_.file("host/msgs/local/2.msg")).find("\rtext\r--- Quelp 1.04\r"),
              std::string::npos);
  }
}

// A file whose name holds the characters literally is included like any other.
TEST_F(PostingTest, IncludeFileNamedWithWildcardCharactersIsIncluded) {
  // Needs a file system that allows "*" and "?" in names, as POSIX systems do and Windows does
  // not.
  write_file(dir_.file("a*b?.txt"), "literal\n");
  write_config({"SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME One\nINCLUDE a*b?.txt\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, console_lines({"Quelp: working...", "Writing msg to : One"}));
  ASSERT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg"}));
  EXPECT_NE(body(dir_.file("host/msgs/local/2.msg")).find("\rliteral\r--- Quelp 1.04\r"),
            std::string::npos);
}

// Found by fuzzing the whole run: "INCLUDE *" ended the run with a fatal error after the
// day's stamp was set, so the day's later messages were lost.
TEST_F(PostingTest, IncludeStarReproducerPostsAndGoesOn) {
  // Written out by hand to keep the input as it was found, without write_config. Neither section
  // has a RECNAME, so the "Writing" lines below end in an empty name.
  write_file(dir_.file("QUELP.CFG"),
             "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 2\n[MESSAGE-1]\nSENDDATE 00-00 "
             "ALL\nAREA LOCAL\nINCLUDE *\n[MESSAGE-2]\nSENDDATE 00-00 ALL\nAREA LOCAL\n");
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...", "Writing msg to : ", "Include file doesn't exist",
                           "  area LOCAL: include file *: not found", "Writing msg to : "}));
  EXPECT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg", "3.msg"}));
}

// The fuzzer's minimised input (the whole run on a host tree with a JAM area): a pattern
// that matches the tree's include file rules.txt.
TEST_F(PostingTest, IncludePatternIntoJamAreaFoundByFuzzing) {
  write_file(dir_.file("host/TM.BBS"), "msgs/quelptest QUELP.TEST JAM\n");
  {
    JamBase base;
    base.set_base_path(dir_.file("host/msgs/quelptest"));
    ASSERT_EQ(base.create_base(0, 0), 0);
  }
  write_file(dir_.file("rules.txt"), "Rule one.\r\n");
  // Mixes CR LF with LF, ends without a line break and announces six messages while giving one
  // section. The five absent sections must add no output.
  write_file(dir_.file("QUELP.CFG"),
             "[General]\r\nTMPATH host/\r\nTMBBS TM.BBS\r\nNUMMSGS 6\r\n"
             "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA QUELP.TEST\nINCLUDE ru*");
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...", "Writing msg to : ", "Include file doesn't exist",
                           "  area QUELP.TEST: include file ru*: not found"}));
  // A JAM index has 8 bytes for each message, so 8 bytes mean that exactly one was stored.
  EXPECT_EQ(read_file(dir_.file("host/msgs/quelptest.jdx")).size(), 8u);
  // The text file must not hold the contents of rules.txt, which "ru*" would match.
  EXPECT_EQ(read_file(dir_.file("host/msgs/quelptest.jdt")).find("Rule one."), std::string::npos);
}

// The device NUL, present in every directory for the directory search, is no file to
// include: the run went on to a fatal end opening it.
TEST_F(PostingTest, IncludeOfTheDeviceNulIsMissing) {
  // Tries the name in lower case, and in upper case behind a directory; both must count as
  // missing, and both messages must still be stored.
  write_config({"SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME One\nMSGTEXT text\nINCLUDE nul\n",
                "SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME Two\nINCLUDE host/NUL\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            console_lines(
                {"Quelp: working...", "Writing msg to : One", "Include file doesn't exist",
                 "  area LOCAL: include file nul: not found", "Writing msg to : Two",
                 "Include file doesn't exist", "  area LOCAL: include file host/NUL: not found"}));
  ASSERT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg", "3.msg"}));
  EXPECT_NE(body(dir_.file("host/msgs/local/2.msg")).find("\rtext\r--- Quelp 1.04\r"),
            std::string::npos);
}

// Run in process, with the read of the include file failing through the platform's seam
// (file permissions would not stop a run with root rights).
// The clock crosses midnight between any two readings: each stored message must carry
// the date and the time of one reading, never one day's date with the next day's time.
TEST_F(PostingTest, MessageComposedAcrossMidnightIsDatedByOneReading) {
  write_config({"SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME One\n",
                "SENDDATE 00-00 ALL\nAREA NETMAIL\nRECNAME Two\n"});
  bool before_midnight = false;
  // Flips the flag at each reading, starting with 23:59:58 on 4 March and going on with 00:00:00
  // on 5 March, then back again. Two readings in a row therefore never fall on the same day.
  platform_faults().clock = [&before_midnight] {
    before_midnight = !before_midnight;
    return before_midnight ? ClockReading{2024, 3, 4, 23, 59, 58, 1}
                           : ClockReading{2024, 3, 5, 0, 0, 0, 2};
  };
  // Has to run in this process: the clock hook is a variable of the test program, which a
  // separately started binary would not see.
  auto result = testing::run_quelp_in_process(dir_.path(), {"/F"});
  // Taken out before the test ends, as the hook holds a reference to the local flag and would also
  // act on later tests.
  platform_faults().clock = nullptr;
  EXPECT_EQ(result.exit_code, 0);
  ASSERT_EQ(result.output,
            console_lines({"Quelp: working...", "Writing msg to : One", "Writing msg to : Two"}));
  for (const char* directory : {"host/msgs/local", "host/netmail"}) {
    SCOPED_TRACE(directory);
    MsgDirBase base;
    base.set_base_path(dir_.file(directory));
    ASSERT_EQ(base.open_base(), 0);
    // Starting from 0, the seek finds the one stored message, which has the number 2.
    base.seek_message(0);
    ASSERT_TRUE(base.seek_found());
    base.read_message_header();
    const std::string stamp = base.get_date_text() + " " + base.get_time_text();
    // Which of the two readings a message gets depends on how often the clock was read before, so
    // either is right. A mixture such as "03-04-24 00:00" fails.
    EXPECT_TRUE(stamp == "03-04-24 23:59" || stamp == "03-05-24 00:00") << stamp;
  }
}

// The domain names the network, not a part of the address: the netmail goes to the node
// written before it, and the MSGID keeps the address as typed.
TEST_F(PostingTest, NetmailToAnAddressWithADomain) {
  // Both addresses carry a domain and a point, so that the parts can be followed to where each one
  // ends up.
  write_file(dir_.file("QUELP.CFG"),
             "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n[MESSAGE-1]\nSENDDATE 00-00 ALL\n"
             "SENDERADDRESS 2:5020/99.4@fidonet\nRECADDRESS 2:5020/1.3@fidonet\nAREA NETMAIL\n"
             "RECNAME Sysop\nMSGTEXT Hello\n");
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, console_lines({"Quelp: working...", "Writing msg to : Sysop"}));
  MsgDirBase base;
  base.set_base_path(dir_.file("host/netmail"));
  ASSERT_EQ(base.open_base(), 0);
  base.seek_message(0);
  ASSERT_TRUE(base.seek_found());
  base.read_message_header();
  // The address read back is 2:5020/1.3: the domain must not disturb the point, which is written
  // right before it.
  EXPECT_EQ(base.get_dest_address(), (FidoAddress{2, 5020, 1, 3}));
  EXPECT_EQ(base.get_orig_address(), (FidoAddress{2, 5020, 99, 4}));
  const std::string text = body(dir_.file("host/netmail/2.msg"));
  // INTL names the destination first and then the origin, both without points. The receiver's
  // point 3 goes into the TOPT line instead.
  EXPECT_NE(text.find("\x01INTL 2:5020/1 2:5020/99\r"), std::string::npos);
  EXPECT_NE(text.find("\x01TOPT 3\r"), std::string::npos);
  EXPECT_NE(text.find("\x01MSGID: 2:5020/99.4@fidonet "), std::string::npos);
}

// Unlike a missing include file, one that exists but cannot be read ends the run: exit code 5, and
// the message being written is dropped.
TEST_F(PostingTest, IncludeFileThatCannotBeReadIsFatal) {
  write_file(dir_.file("locked.txt"), "x\n");
  write_config({"SENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME One\nINCLUDE locked.txt\n"});
  // Makes reads of locked.txt fail with access denied. For other files it returns 0, which lets
  // the read go on, so the configuration and the area list still load.
  platform_faults().read = [](int fd) -> uint16_t {
    const std::string path = testing::descriptor_path(fd);
    // The slash ties the match to the whole file name; a name such as unlocked.txt would not be
    // hit.
    return path.ends_with("/locked.txt") ? kDosAccessDenied : 0;
  };
  auto result = testing::run_quelp_in_process(dir_.path(), {"/F"});
  // The hook is shared by the whole process and would otherwise stay in force for later tests.
  platform_faults().read = nullptr;
  EXPECT_EQ(result.exit_code, 5);
  // Finding the text at position 0 makes this a test of how the output begins; the wording after
  // the bracket is left open.
  EXPECT_EQ(result.output.rfind("Quelp: working...\nWriting msg to : One\nFatal error 5 (", 0), 0u)
      << result.output;
  // The message whose writing had begun is not saved, and no temporary file is left.
  EXPECT_TRUE(list_dir(dir_.file("host/msgs/local")).empty());
}

}  // namespace
}  // namespace quelp
