/*
 * Checks that report_fatal prints one line with the code, its reason, the action and the path, and
 * returns the code for use as exit status. Each call runs in a child process, so that _exit ends
 * the child and not the test program.
 */
#include "run/fatal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "quelp_runner.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::run_in_child_capturing;

TEST(ReportFatal, NamesTheCodeAndEndsWithIt) {
  std::string out;
  EXPECT_EQ(run_in_child_capturing(
                [] {
                  _exit(report_fatal({2, "reading area list", "C:\\TM\\AREAS.BBS"}));
                },
                &out),
            2);
  // The path as far as it exists on disk (none of it here), with "/" separators.
  EXPECT_EQ(out, testing::console_lines(
                     {"Fatal error 2 (file not found) reading area list C:/TM/AREAS.BBS"}));
}

TEST(ReportFatal, SystemWordsForAnErrnoWithoutADosNumber) {
  std::string out;
  EXPECT_EQ(run_in_child_capturing(
                [] {
                  // EIO becomes 5, the DOS number for access denied, yet the line must carry
                  // strerror's words for EIO: the number alone does not decide the reason.
                  const uint16_t code = dos_code_from_errno(EIO);
                  _exit(report_fatal({code, "reading include file", "SIG.TXT"}));
                },
                &out),
            5);
  EXPECT_EQ(out,
            std::string("Fatal error 5 (") + strerror(EIO) + ") reading include file SIG.TXT\n");
}

}  // namespace
}  // namespace quelp
