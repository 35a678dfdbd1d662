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

namespace quelp {
namespace {

// Runs `body` in a forked child; gives its exit code and what it wrote to standard output.
int run_capturing(const std::function<void()>& body, std::string* output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    body();
    _exit(0);
  }
  close(fds[1]);
  output->clear();
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FatalIoError, NamesTheCodeAndEndsWithIt) {
  std::string out;
  EXPECT_EQ(
      run_capturing([] { fatal_io_error(2, "reading area list", "C:\\TM\\AREAS.BBS"); }, &out), 2);
  EXPECT_EQ(out, "Fatal error 2 (file not found) reading area list C:\\TM\\AREAS.BBS\r\n");
}

TEST(FatalIoError, SystemWordsForAnErrnoWithoutADosNumber) {
  std::string out;
  EXPECT_EQ(run_capturing(
                [] {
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
