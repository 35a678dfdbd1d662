// JAM message numbers are unsigned 32 bits end to end: a run posting into a base whose
// numbers start just below 2^31 logs the numbers stored, and --list and --read show and
// find them.
#include <gtest/gtest.h>

#include <filesystem>

#include "jam/jam_test_util.h"
#include "quelp_runner.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The base starts at 0x7FFFFFFE = 2147483646, so two foreign and two posted messages lie on both
// sides of 2^31, where a signed 32-bit number would turn negative.
TEST(JamNumbersTest, NumbersFrom2To31AreLoggedListedAndRead) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("host"));
  // Two foreign messages, numbered 2^31 - 2 and 2^31 - 1.
  testing::write_foreign_base(dir.file("host/big"), 0x7FFFFFFE,
                              {{"All", "below"}, {"All", "highest signed"}});
  write_file(dir.file("host/areas.bbs"), "big BIG JAM\n");
  std::string config = "[General]\nTMPATH host/\nTMBBS areas.bbs\nNUMMSGS 2\nLOGFILE q.log\n";
  for (int i = 1; i <= 2; ++i) {
    config += "[MESSAGE-" + std::to_string(i) +
              "]\nSENDDATE 00-00 ALL\nSENDERNAME Sysop\nSENDERADDRESS 2:280/5555\n"
              "RECNAME All\nSUBJECT Posted " +
              std::to_string(i) + "\nAREA BIG\nMSGTEXT Hello\n";
  }
  write_file(dir.file("q.cfg"), config);
  // /F posts whatever the stamp of q.cfg says; the faked time reappears in the listing below.
  ASSERT_EQ(testing::run_quelp(dir.path(), "q.cfg /F", "2026-12-24 03:00:01").exit_code, 0);

  const std::string log = read_file(dir.file("q.log"));
  // Numbering goes on from the highest one stored: 2147483647 + 1 = 2147483648.
  EXPECT_NE(log.find("as #2147483648, to \"All\", subject \"Posted 1\""), std::string::npos) << log;
  EXPECT_NE(log.find("as #2147483649, to \"All\", subject \"Posted 2\""), std::string::npos) << log;
  // A number printed as signed would show here as #-2147483648.
  EXPECT_EQ(log.find("#-"), std::string::npos) << log;

  testing::ToolRun run = testing::run_tool(dir.path(), "--list host/big");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The leading newline ties each number to the start of its row. The posted rows carry the faked
  // time as month-day-year.
  for (const char* line : {"\n2147483646  03-09-25 08:07", "\n2147483647  03-09-25 08:07",
                           "\n2147483648  12-24-26 03:00", "\n2147483649  12-24-26 03:00"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  EXPECT_NE(run.out.find("\n4 messages\n"), std::string::npos) << run.out;
#if QUELP_HAVE_JSON
  run = testing::run_tool(dir.path(), "--list host/big --json");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Position 0 means that the output opens with the first message's object, with no array bracket
  // before it; the next check finds another object at the start of a line.
  EXPECT_EQ(run.out.find("{\"number\":2147483646,"), 0u) << run.out;
  EXPECT_NE(run.out.find("\n{\"number\":2147483649,"), std::string::npos) << run.out;
#endif

  // One number from each side of 2^31, each with the subject that proves the right message was
  // found.
  for (const auto& [number, subject] :
       {std::pair{"2147483647", "highest signed"}, std::pair{"2147483649", "Posted 2"}}) {
    run = testing::run_tool(dir.path(), std::string("--read host/big ") + number);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.find(std::string("Message: ") + number + "\n"), 0u) << run.out;
    EXPECT_NE(run.out.find(std::string("Subject: ") + subject + "\n"), std::string::npos)
        << run.out;
  }
  // The highest number JAM can hold is a number like any other; one beyond is none.
  run = testing::run_tool(dir.path(), "--read host/big 4294967295");
  // 4294967295 is 2^32 - 1 and still parses, so the answer is a missing message, exit code 1.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err.find("quelp: no message 4294967295 in "), 0u) << run.err;
  run = testing::run_tool(dir.path(), "--read host/big 4294967296");
  // 4294967296 is 2^32 and no longer fits, so the argument itself is refused with exit code 2, not
  // wrapped round to 0.
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "quelp: not a message number: 4294967296\n");
}

}  // namespace
}  // namespace quelp
