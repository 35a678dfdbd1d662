// The bytes the example configuration stores, against a recording of them: a
// configuration without the optional [General] keys stores exactly these bytes, and the
// control-line keys only add their lines after the MSGID line.
#include <gtest/gtest.h>

#include <regex>

#include "test_util.h"

namespace quelp {
namespace {

using testing::read_file;
using testing::run_command;
using testing::TempDir;
using testing::write_file;

constexpr size_t kJamMsgidCrcOffset = 1024 + 16;  // the first message header's MSGID CRC

// The MSGID serial is random on every run; it (in the MSGID line, or the JAM base's
// MSGID subfield) and the JAM header's CRC of the MSGID are the only bytes masked.
std::string masked(std::string bytes, bool jam_header) {
  bytes = std::regex_replace(bytes, std::regex("(2:280/5555\\.0 )[0-9a-f]{8}"), "$1xxxxxxxx");
  if (jam_header && bytes.size() >= kJamMsgidCrcOffset + 4) {
    bytes.replace(kJamMsgidCrcOffset, 4, std::string(4, '\0'));
  }
  return bytes;
}

class StoredBytesTest : public ::testing::Test {
 protected:
  // The clock stands still at 4 March 2024 10:00:00 UTC, so every date field is fixed.
  std::string frozen(const std::string& command) {
    return "cd '" + dir_.path() +
           "' && TZ=UTC NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 "
           "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 faketime -f '2024-03-04 "
           "10:00:00' " +
           command;
  }
  void run_example() {
    std::string output;
    ASSERT_EQ(run_command(frozen("bash '" QUELP_SOURCE_DIR
                                 "/examples/run-example.sh' '" QUELP_BINARY "' '" +
                                 work_ + "'"),
                          &output),
              0)
        << output;
  }
  TempDir dir_;
  std::string work_ = dir_.file("example");
};

TEST_F(StoredBytesTest, ExampleStoresTheRecordedBytes) {
  run_example();
  const std::pair<const char*, const char*> files[] = {
      {"host/netmail/2.msg", "netmail-2.msg"},      {"host/msgs/local/2.msg", "local-2.msg"},
      {"host/msgs/quelptest.jhr", "quelptest.jhr"}, {"host/msgs/quelptest.jdt", "quelptest.jdt"},
      {"host/msgs/quelptest.jdx", "quelptest.jdx"}, {"host/msgs/quelptest.jlr", "quelptest.jlr"},
  };
  for (const auto& [stored, recorded] : files) {
    const std::string name = recorded;
    const bool jam_header = name.ends_with(".jhr");
    const std::string bytes = masked(read_file(work_ + "/" + stored), jam_header);
    const std::string expected =
        read_file(QUELP_SOURCE_DIR "/tests/run/data/example_stored/" + name);
    ASSERT_FALSE(expected.empty() && !name.ends_with(".jlr")) << name;
    // Binary contents: on a difference, only where it begins is shown.
    size_t first = 0;
    while (first < bytes.size() && first < expected.size() && bytes[first] == expected[first]) {
      ++first;
    }
    EXPECT_TRUE(bytes == expected) << stored << ": " << bytes.size() << " bytes, recorded "
                                   << expected.size() << ", first difference at " << first;
  }
}

TEST_F(StoredBytesTest, ListAndReadShowWhatTheRunStored) {
  run_example();
  std::string output;
  ASSERT_EQ(run_command("cd '" + work_ + "' && '" QUELP_BINARY "' --list QUELP.TEST", &output), 0);
  EXPECT_EQ(output,
            "    #  Date     Time   From                  To                    Flags         "
            "Subject\n"
            "    1  03-04-24 10:00  Example Sysop         All                   Loc           "
            "Daily notice\n"
            "1 message\n");
  ASSERT_EQ(
      run_command("cd '" + work_ + "' && '" QUELP_BINARY "' --read LOCAL 2 --no-kludges", &output),
      0);
  EXPECT_EQ(output,
            "Message: 2\n"
            "From:    Example Sysop, 2:280/5555\n"
            "To:      All, 2:280/5555\n"
            "Subject: Rules of this area\n"
            "Date:    03-04-24 10:00\n"
            "Flags:   Loc\n"
            "Links:   none\n"
            "\n"
            "Welcome to the local area. The rules are:\n"
            "\n"
            "1. Be polite.\n2. Stay on topic.\n3. No binaries.\n"
            "--- Quelp 1.04\n"
            " * Origin: The Example BBS (2:280/5555.0)\n");
  ASSERT_EQ(run_command("cd '" + work_ + "' && '" QUELP_BINARY "' --read NETMAIL 2", &output), 0);
  EXPECT_NE(output.find("To:      Hub Coordinator, 2:280/1\nSubject: Daily hello from "
                        "2:280/5555\nDate:    03-04-24 10:00\nFlags:   Pvt Loc K/s\n"),
            std::string::npos)
      << output;
}

TEST_F(StoredBytesTest, ControlLineKeysAddTheirLinesAfterTheMsgid) {
  run_example();
  // A second, forced run with the keys stores 3.msg beside the example's 2.msg.
  std::string config = read_file(work_ + "/QUELP.CFG");
  const std::string anchor = "NUMMSGS 4\n";
  const size_t at = config.find(anchor);
  ASSERT_NE(at, std::string::npos);
  config.insert(at + anchor.size(), "TZUTC YES\nCHRS CP437 2\nPID YES\n");
  write_file(work_ + "/QUELP.CFG", config);
  std::string output;
  ASSERT_EQ(
      run_command(frozen("sh -c 'cd example && exec \"" QUELP_BINARY "\" QUELP.CFG /F'"), &output),
      0)
      << output;
  const std::string lines =
      "\x01TZUTC: 0000\r\x01"
      "CHRS: CP437 2\r\x01PID: Quelp 1.04\r";
  for (const char* directory : {"host/netmail/", "host/msgs/local/"}) {
    std::string before = masked(read_file(work_ + "/" + directory + "2.msg"), false);
    const std::string after = masked(read_file(work_ + "/" + directory + "3.msg"), false);
    const size_t msgid_end = before.find('\r', 190) + 1;
    before.insert(msgid_end, lines);
    EXPECT_EQ(after, before) << directory;
  }
}

}  // namespace
}  // namespace quelp
