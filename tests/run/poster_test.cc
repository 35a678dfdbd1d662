// Posting one message with the real bases: the lines post_message prints, what it
// stores (the bytes of a netmail message) and what became of the message.
#include "run/poster.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "compose/sample_messages.h"
#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/stored_message.h"
#include "quelp_runner.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::echo_message;
using testing::list_dir;
using testing::netmail_message;
using testing::TempDir;
using testing::write_file;

// post_message with the real bases.
class PostMessageTest : public ::testing::Test {
 protected:
  // Runs post_message with the console captured and returns the printed lines. The outcome stays
  // in outcome_, which the calls of one test share, so a test that wants it reads it before
  // posting again.
  std::string post(const OutgoingMessage& m) {
    testing::ConsoleCapture capture;
    // The optional comes back empty even when the message is skipped, not due or cannot be stored;
    // those cases show in outcome_ and in the printed lines.
    EXPECT_FALSE(post_message(m, &outcome_).has_value());
    return capture.finish().output;
  }
  TempDir dir_;
  PostOutcome outcome_;
};

TEST_F(PostMessageTest, TellsWhatBecameOfTheMessage) {
  std::filesystem::create_directory(dir_.file("netmail"));
  OutgoingMessage m = netmail_message();
  m.base_path = dir_.path() + "/netmail";
  post(m);
  EXPECT_EQ(outcome_.result, PostResult::kPosted);
  // An empty directory hands out 2 first, not 1; the same message posted again becomes 3.
  EXPECT_EQ(outcome_.number, 2);
  post(m);
  EXPECT_EQ(outcome_.number, 3);

  m.send_today = false;
  post(m);
  EXPECT_EQ(outcome_.result, PostResult::kNotDue);
  // A fresh message is needed here: with send_today still false the result would stay kNotDue,
  // since the date is checked before the area.
  m = echo_message();
  m.area = "BADTAG";
  m.area_missing = true;
  post(m);
  EXPECT_EQ(outcome_.result, PostResult::kSkipped);
  EXPECT_EQ(outcome_.reason, "area not found in area list");
  // With the flag cleared, posting gets past the area check and reaches the failing open.
  m.area_missing = false;
  m.base_path = dir_.path() + "/nowhere";
  post(m);
  EXPECT_EQ(outcome_.result, PostResult::kFailed);
  EXPECT_EQ(outcome_.reason, "error opening the base, code 500 (directory not found)");
}

// A netmail message as the directory stores it: names, addresses and the attributes
// (private, crash, kill/sent, local; no file flags) in the header; in the body the base's
// own addressing lines, the MSGID, FLAGS KFS for kill-file-sent, the text up to the end
// marker and the tear line, with no origin line.
TEST_F(PostMessageTest, NetmailStoredBytes) {
  // Posting does not create a missing directory, so the test has to.
  std::filesystem::create_directory(dir_.file("netmail"));
  OutgoingMessage m = netmail_message();
  m.base_path = dir_.path() + "/netmail";
  post(m);
  const std::string bytes = testing::read_file(dir_.file("netmail/2.msg"));
  // Stops the test on a short file, because the decoder gets a bare pointer without a length.
  ASSERT_GT(bytes.size(), kHeaderSize);
  const StoredHeader header = decode_stored_header(reinterpret_cast<const uint8_t*>(bytes.data()));
  EXPECT_EQ(header.from_name, "Jane Sysop");
  EXPECT_EQ(header.to_name, "John Hub");
  EXPECT_EQ(header.subject, "Hello");
  // Sender 1:10/20.3 gives net 10 and node 20 here; its zone and point are looked for in the INTL
  // and FMPT lines of the body.
  EXPECT_EQ(header.orig_net, 10);
  EXPECT_EQ(header.orig_node, 20);
  EXPECT_EQ(header.dest_net, 10);
  EXPECT_EQ(header.dest_node, 40);
  // Private 0x0001, crash 0x0002, kill/sent 0x0080, local 0x0100.
  EXPECT_EQ(header.attributes, 0x0183);
  // The literal is split after \x01 before FMPT and FLAGS because F is a hex digit and would be
  // read into the escape. The closing NUL is added apart, since building a string from a literal
  // stops at the first NUL.
  EXPECT_EQ(bytes.substr(kHeaderSize), std::string("\x01MSGID: 1:10/20.3 0123abcd\r\x01"
                                                   "FMPT 3\r\x01INTL 1:10/40 1:10/20\r\x01"
                                                   "FLAGS KFS\rfirst\r\rthird\r--- Quelp 1.04\r") +
                                           '\0');
}

TEST_F(PostMessageTest, NotDueDoesNothing) {
  OutgoingMessage m = netmail_message();
  m.send_today = false;
  m.base_path = dir_.path() + "/";
  EXPECT_EQ(post(m), "");
  EXPECT_TRUE(list_dir(dir_.path()).empty());
  // Not due wins over a missing area: no skip line is printed either.
  m.area_missing = true;
  m.is_netmail = false;
  EXPECT_EQ(post(m), "");
}

TEST_F(PostMessageTest, AreaMissingIsSkippedWithALine) {
  OutgoingMessage m = echo_message();
  m.area = "BADTAG";
  m.area_missing = true;
  // The path is a directory that exists, so a message stored in spite of the flag would show in
  // the listing below.
  m.base_path = dir_.path() + "/";
  EXPECT_EQ(post(m), "Area BADTAG not found in area list, message skipped\n");
  m.area = "";
  EXPECT_EQ(post(m), "No AREA given, message skipped\n");
  EXPECT_TRUE(list_dir(dir_.path()).empty());
}

TEST_F(PostMessageTest, NetmailIntoADirectory) {
  std::filesystem::create_directory(dir_.file("netmail"));
  OutgoingMessage m = netmail_message();
  // The directory is called netmail: upper case and a trailing backslash must still lead to it.
  m.base_path = dir_.path() + "/NETMAIL\\";
  EXPECT_EQ(post(m), "Writing msg to : John Hub\n");
  EXPECT_EQ(list_dir(dir_.file("netmail")), (std::vector<std::string>{"2.msg"}));
  EXPECT_EQ(post(m), "Writing msg to : John Hub\n");
  EXPECT_EQ(list_dir(dir_.file("netmail")), (std::vector<std::string>{"2.msg", "3.msg"}));
}

TEST_F(PostMessageTest, BaseThatCannotBeOpened) {
  OutgoingMessage m = echo_message();
  m.base_path = dir_.path() + "/nowhere";
  EXPECT_EQ(post(m), "Error opening msg-base...\n  area " + m.area + ": *.msg directory " +
                         m.base_path + ": directory not found\n");
  // The same path is now tried as a JAM base. Neither kind may create anything when the open
  // fails.
  m.kind = BaseKind::kJam;
  EXPECT_EQ(post(m), "Error opening msg-base...\n  area " + m.area + ": JAM base " + m.base_path +
                         ": header file not found\n");
  EXPECT_TRUE(list_dir(dir_.path()).empty());
}

TEST_F(PostMessageTest, SaveFailureIsReportedWithItsCode) {
  // A directory whose highest number is 31999 has no room for another message.
  std::filesystem::create_directory(dir_.file("full"));
  // Stands for a stored message: a 190-byte header and one NUL as its empty text. The next number
  // would be 32000, over the limit.
  write_file(dir_.file("full/31999.msg"), std::string(191, '\0'));
  OutgoingMessage m = echo_message();
  m.base_path = dir_.file("full");
  // The "Writing" line comes before the save, so it appears although the save fails.
  EXPECT_EQ(post(m), "Writing msg to : John Hub\nError writing msg to base, code " +
                         std::to_string(kMsgDirBaseFull) + "\n  area " + m.area +
                         ": *.msg directory " + m.base_path +
                         ": message number limit 31999 reached\n");
  EXPECT_EQ(list_dir(dir_.file("full")), (std::vector<std::string>{"31999.msg"}));
}

TEST_F(PostMessageTest, EchoIntoAJamBase) {
  {
    // The block ends this object before post_message opens the same files.
    JamBase base;
    base.set_base_path(dir_.file("echo"));
    ASSERT_EQ(base.create_base(0, 0), 0);
  }
  OutgoingMessage m = echo_message();
  m.kind = BaseKind::kJam;
  // The base was created as echo; the upper-case name must find it.
  m.base_path = dir_.path() + "/ECHO";
  EXPECT_EQ(post(m), "Writing msg to : John Hub\n");
  EXPECT_EQ(post(m), "Writing msg to : John Hub\n");
  JamBase base;
  base.set_base_path(dir_.file("echo"));
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.count_messages(), 2);
  base.seek_message(1);
  ASSERT_TRUE(base.seek_found());
  base.read_message_header();
  EXPECT_EQ(base.get_to_name(), "John Hub");
  EXPECT_EQ(base.get_subject(), "Hello");
  base.close_base();
}

}  // namespace
}  // namespace quelp
