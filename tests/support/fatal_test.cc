/*
 * Runs the fatal error exit in a child process, since it ends the process that calls it, and
 * checks both the exit status, which equals the error code, and the message printed.
 */
#include "support/fatal.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::run_in_child_capturing;

TEST(FatalIoError, NamesTheCodeAndEndsWithIt) {
  std::string out;
  EXPECT_EQ(run_in_child_capturing(
                [] { fatal_io_error(2, "reading area list", "C:\\TM\\AREAS.BBS"); }, &out),
            2);
  EXPECT_EQ(out, "Fatal error 2 (file not found) reading area list C:\\TM\\AREAS.BBS\r\n");
}

TEST(FatalIoError, SystemWordsForAnErrnoWithoutADosNumber) {
  std::string out;
  EXPECT_EQ(run_in_child_capturing(
                [] {
                  // The message gets only the code 5; EIO's own words come from what this call
                  // remembers, so it has to run in the same child.
                  const uint16_t code = dos_code_from_errno(EIO);
                  fatal_io_error(code, "reading include file", "SIG.TXT");
                },
                &out),
            5);
  EXPECT_EQ(out,
            std::string("Fatal error 5 (") + strerror(EIO) + ") reading include file SIG.TXT\r\n");
}

}  // namespace
}  // namespace quelp
