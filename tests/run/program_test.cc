// The main sequence on the binary: configuration errors, fatal errors and their exit
// codes, the progress line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "run/quelp_runner.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::list_dir;
using testing::read_file;
using testing::run_quelp;
using testing::set_file_stamp;
using testing::TempDir;
using testing::write_file;

constexpr char kWhen[] = "2024-03-04 10:00:00";  // a Monday

class ProgramTest : public ::testing::Test {
 protected:
  void write_config(const std::string& contents, const std::string& name = "QUELP.CFG") {
    write_file(dir_.file(name), contents);
    set_file_stamp(dir_.file(name), "2024-03-01 08:00:00");
  }
  TempDir dir_;
};

TEST_F(ProgramTest, MissingConfigurationIsFatalBeforeAnyLine) {
  auto result = run_quelp(dir_.path(), "", kWhen);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output.rfind("Fatal error 2 (", 0), 0u) << result.output;
  EXPECT_NE(result.output.find("QUELP.CFG\n"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << "one line only";

  result = run_quelp(dir_.path(), "NOPE.CFG /F", kWhen);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.output.find("NOPE.CFG"), std::string::npos) << result.output;
}

TEST_F(ProgramTest, ConfigurationInAMissingDirectoryGivesThree) {
  auto result = run_quelp(dir_.path(), "nodir/QUELP.CFG", kWhen);
  EXPECT_EQ(result.exit_code, 3) << result.output;
  EXPECT_EQ(result.output.rfind("Fatal error 3 (", 0), 0u) << result.output;
}

TEST_F(ProgramTest, GeneralSectionErrors) {
  const char* broken[] = {
      "[MESSAGE-1]\nSENDDATE 00-00 ALL\n",
      "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\n",
      "[GENERAL]\nTMPATH host/\nNUMMSGS 1\n",
      "[GENERAL]\nTMBBS TM.BBS\nNUMMSGS 1\n",
      " [GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n",
      "",
  };
  for (const char* contents : broken) {
    SCOPED_TRACE(contents);
    write_config(contents);
    auto result = run_quelp(dir_.path(), "", kWhen);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output,
              console_lines({"There is an error in the [General] part of the config file"}));
  }
}

TEST_F(ProgramTest, LineEndsOfTheConfiguration) {
  const char* configs[] = {
      "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 0\n",
      "[GENERAL]\r\nTMPATH host/\r\nTMBBS TM.BBS\r\nNUMMSGS 0\r\n",
      "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 0",
  };
  for (const char* contents : configs) {
    SCOPED_TRACE(contents);
    write_config(contents);
    auto result = run_quelp(dir_.path(), "/F", kWhen);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, console_lines({"Quelp: working..."}));
  }
}

TEST_F(ProgramTest, MissingAreaListIsFatalAtTheFirstEchoMessageDueOrNot) {
  // Message 1 is netmail (no area list needed), message 2 an echo message not due today,
  // message 3 would be due.
  write_config(
      "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 3\n"
      "[MESSAGE-1]\nSENDDATE 00-00 TUE\nAREA NETMAIL\n"
      "[MESSAGE-2]\nSENDDATE 00-00 TUE\nAREA LOCAL\n"
      "[MESSAGE-3]\nSENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME All\n");
  std::filesystem::create_directory(dir_.file("host"));
  auto result = run_quelp(dir_.path(), "", kWhen);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output,
            "Quelp: working...\nFatal error 2 (file not found) reading area list host/TM.BBS\n");
}

TEST_F(ProgramTest, MissingHostDirectoryGivesThree) {
  write_config(
      "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n"
      "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA LOCAL\n");
  auto result = run_quelp(dir_.path(), "", kWhen);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.output,
            "Quelp: working...\nFatal error 3 (path not found) reading area list host/TM.BBS\n");
}

TEST_F(ProgramTest, MessageCountZeroGivesTheProgressLineOnly) {
  write_config("[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 256\n[MESSAGE-1]\nAREA LOCAL\n");
  auto result = run_quelp(dir_.path(), "", kWhen);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, console_lines({"Quelp: working..."}));
}

// How the console is missing when the program starts.
enum class NoConsole { kClosed, kReaderGone };

// Runs "quelp /F" in the directory without a console; gives the exit code, or -1 when
// the program did not exit normally (was killed by a signal).
int run_without_console(const std::string& directory, NoConsole how) {
  int pipe_ends[2] = {-1, -1};
  if (how == NoConsole::kReaderGone && pipe(pipe_ends) != 0) return -2;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (how == NoConsole::kClosed) {
      close(STDOUT_FILENO);
    } else {
      close(pipe_ends[0]);  // nobody reads what is written to the console
      dup2(pipe_ends[1], STDOUT_FILENO);
      close(pipe_ends[1]);
      signal(SIGPIPE, SIG_DFL);  // as a shell or scheduler starts it
    }
    execl(QUELP_BINARY, "quelp", "/F", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (how == NoConsole::kReaderGone) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class NoConsoleTest : public ProgramTest {
 protected:
  void SetUp() override {
    write_config(kConfig);
    std::filesystem::create_directories(dir_.file("host/netmail"));
    std::filesystem::create_directories(dir_.file("host/local"));
    write_file(dir_.file("host/TM.BBS"), "local LOCAL MSG\n");
  }
  // Both messages are posted and no file holds a console line.
  void expect_posted() {
    EXPECT_EQ(read_file(dir_.file("QUELP.CFG")), kConfig);
    EXPECT_EQ(read_file(dir_.file("host/TM.BBS")), "local LOCAL MSG\n");
    EXPECT_EQ(list_dir(dir_.file("host/netmail")), (std::vector<std::string>{"2.msg"}));
    EXPECT_EQ(list_dir(dir_.file("host/local")), (std::vector<std::string>{"2.msg"}));
    EXPECT_EQ(read_file(dir_.file("host/local/2.msg")).find("Writing msg"), std::string::npos);
  }
  static constexpr char kConfig[] =
      "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 2\n"
      "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA NETMAIL\nRECNAME One\n"
      "[MESSAGE-2]\nSENDDATE 00-00 ALL\nAREA LOCAL\nRECNAME Two\n";
};

// Started by a scheduler with its output closed, the program must not write its lines
// into a file that happens to get descriptor 1.
TEST_F(NoConsoleTest, ClosedStandardOutputLeavesTheFilesAlone) {
  EXPECT_EQ(run_without_console(dir_.path(), NoConsole::kClosed), 0);
  expect_posted();
}

// A console pipe whose reader has gone must not end the run half-way (after the day's
// stamp was set).
TEST_F(NoConsoleTest, ConsolePipeWithoutReaderDoesNotStopTheRun) {
  EXPECT_EQ(run_without_console(dir_.path(), NoConsole::kReaderGone), 0);
  expect_posted();
}

}  // namespace
}  // namespace quelp
