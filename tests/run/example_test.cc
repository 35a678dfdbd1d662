// The bundled example end to end: run-example.sh runs the built binary at a faked date
// on a fresh copy of examples/, and the stored messages are read back from the bytes.
#include <gtest/gtest.h>

#include <regex>

#include "jam/jam_base.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::list_dir;
using testing::read_file;
using testing::run_command;
using testing::TempDir;

constexpr size_t kStoredHeaderSize = 190;

std::string header_text(const std::string& file, size_t offset) {
  return std::string(file.c_str() + offset);
}
uint16_t header_word(const std::string& file, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(file[offset]) |
                               (static_cast<uint8_t>(file[offset + 1]) << 8));
}

class ExampleTest : public ::testing::Test {
 protected:
  // Runs the example script on 4 March 2024, a Monday: the New Year message is not due.
  std::string run_example() {
    std::string command = "cd '" + dir_.path() +
                          "' && TZ=UTC NO_FAKE_STAT=1 "
                          "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 "
                          "faketime -f '@2024-03-04 10:00:00' bash '" QUELP_SOURCE_DIR
                          "/examples/run-example.sh' '" QUELP_BINARY "' '" +
                          work_ + "' 2>&1";
    std::string output;
    EXPECT_EQ(run_command(command, &output), 0) << output;
    return output;
  }
  TempDir dir_;
  std::string work_ = dir_.file("example");
};

TEST_F(ExampleTest, PostsIntoNetmailMsgAndJamAreas) {
  std::string output = run_example();
  EXPECT_NE(output.find("Quelp: working...\n"
                        "Writing msg to : Hub Coordinator\n"
                        "Writing msg to : All\n"
                        "Writing msg to : All\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  // Before the run: a clean check and a preview of New Year's Eve.
  EXPECT_NE(output.find("quelp --check QUELP.CFG\n0 errors, 0 warnings\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("[MESSAGE-4] not due: SENDDATE 01-01 ALL matches only 1 January\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("3 of 4 messages due on 2026-12-31 (Thursday); all of them could be "
                        "posted.\n"),
            std::string::npos)
      << output;

  // Netmail: Local, Private and Kill/Sent; MSGID, INTL and FLAGS KFS control lines.
  ASSERT_EQ(list_dir(work_ + "/host/netmail"), (std::vector<std::string>{"2.msg"}));
  std::string netmail = read_file(work_ + "/host/netmail/2.msg");
  ASSERT_GT(netmail.size(), kStoredHeaderSize);
  EXPECT_EQ(header_text(netmail, 0), "Example Sysop");
  EXPECT_EQ(header_text(netmail, 36), "Hub Coordinator");
  EXPECT_EQ(header_text(netmail, 72), "Daily hello from 2:280/5555");
  EXPECT_EQ(header_text(netmail, 144).substr(0, 9), "04 Mar 24");
  EXPECT_EQ(header_word(netmail, 166), 1);     // destination node
  EXPECT_EQ(header_word(netmail, 168), 5555);  // origin node
  EXPECT_EQ(header_word(netmail, 186), 0x0100 | 0x0001 | 0x0080);
  std::string body = netmail.substr(kStoredHeaderSize);
  std::smatch match;
  ASSERT_TRUE(
      std::regex_search(body, match, std::regex("^\x01MSGID: 2:280/5555\\.0 [0-9a-f]{8}\r")))
      << body;
  EXPECT_EQ(body.substr(match.length()),
            std::string("\x01INTL 2:280/1 2:280/5555\r\x01"
                        "FLAGS KFS\r"
                        "Hello,\r\rthis node is up and polling. This message was posted by quelp.\r"
                        "\rRegards, Example Sysop\r--- Quelp 1.04\r") +
                '\0');

  // *.MSG echo: Local only, text, the include file's three lines, tear and origin.
  ASSERT_EQ(list_dir(work_ + "/host/msgs/local"), (std::vector<std::string>{"2.msg"}));
  std::string echo = read_file(work_ + "/host/msgs/local/2.msg");
  EXPECT_EQ(header_text(echo, 36), "All");
  EXPECT_EQ(header_word(echo, 186), 0x0100);
  body = echo.substr(kStoredHeaderSize);
  ASSERT_TRUE(
      std::regex_search(body, match, std::regex("^\x01MSGID: 2:280/5555\\.0 [0-9a-f]{8}\r")))
      << body;
  EXPECT_EQ(body.substr(match.length()),
            std::string("Welcome to the local area. The rules are:\r\r"
                        "1. Be polite.\r2. Stay on topic.\r3. No binaries.\r"
                        "--- Quelp 1.04\r * Origin: The Example BBS (2:280/5555.0)\r") +
                '\0');

  // JAM echo: one message (the New Year one is not due), its text in the text file.
  JamBase jam;
  jam.set_base_path(work_ + "/host/msgs/quelptest");
  ASSERT_EQ(jam.open_base(), 0);
  EXPECT_EQ(jam.count_messages(), 1);
  jam.seek_message(1);
  ASSERT_TRUE(jam.seek_found());
  jam.read_message_header();
  EXPECT_EQ(jam.get_to_name(), "All");
  EXPECT_EQ(jam.get_subject(), "Daily notice");
  EXPECT_TRUE(jam.is_local());
  jam.close_base();
  EXPECT_EQ(read_file(work_ + "/host/msgs/quelptest.jdt"),
            "Good day to everyone reading QUELP.TEST.\rThis notice comes once a day.\r"
            "--- Quelp 1.04\r * Origin: The Example BBS, Somewhere (2:280/5555.0)\r");
}

TEST_F(ExampleTest, RunningTwiceStartsAfresh) {
  run_example();
  run_example();
  EXPECT_EQ(list_dir(work_ + "/host/netmail"), (std::vector<std::string>{"2.msg"}));
  EXPECT_EQ(list_dir(work_ + "/host/msgs/local"), (std::vector<std::string>{"2.msg"}));
}

}  // namespace
}  // namespace quelp
