// The main sequence on the binary: configuration errors, fatal errors and their exit
// codes, the progress line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "host_tree.h"
#include "quelp_runner.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::file_stamp;
using testing::kMonday;
using testing::list_dir;
using testing::read_file;
using testing::run_quelp;
using testing::set_file_stamp;
using testing::TempDir;
using testing::write_file;

class ProgramTest : public ::testing::Test {
 protected:
  void write_config(const std::string& contents, const std::string& name = "QUELP.CFG") {
    write_file(dir_.file(name), contents);
    set_file_stamp(dir_.file(name), "2024-03-01 08:00:00");
  }
  TempDir dir_;
};

TEST_F(ProgramTest, MissingConfigurationIsFatalBeforeAnyLine) {
  auto result = run_quelp(dir_.path(), "", kMonday);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output.rfind("Fatal error 2 (", 0), 0u) << result.output;
  EXPECT_NE(result.output.find("QUELP.CFG\n"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << "one line only";

  result = run_quelp(dir_.path(), "NOPE.CFG /F", kMonday);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.output.find("NOPE.CFG"), std::string::npos) << result.output;
}

TEST_F(ProgramTest, ConfigurationInAMissingDirectoryGivesThree) {
  auto result = run_quelp(dir_.path(), "nodir/QUELP.CFG", kMonday);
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
    auto result = run_quelp(dir_.path(), "2>&1", kMonday);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output,
              console_lines({"There is an error in the [General] part of the config file",
                             "Nothing was posted; the stamp is left as it was"}));
    EXPECT_EQ(file_stamp(dir_.file("QUELP.CFG")), "2024-03-01 08:00:00");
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
    auto result = run_quelp(dir_.path(), "/F", kMonday);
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
  auto result = run_quelp(dir_.path(), "2>&1", kMonday);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...",
                           "Fatal error 2 (file not found) reading area list host/TM.BBS",
                           "Nothing was posted; the stamp is left as it was"}));
}

TEST_F(ProgramTest, MissingHostDirectoryGivesThree) {
  write_config(
      "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n"
      "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA LOCAL\n");
  auto result = run_quelp(dir_.path(), "2>&1", kMonday);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...",
                           "Fatal error 3 (path not found) reading area list host/TM.BBS",
                           "Nothing was posted; the stamp is left as it was"}));
}

TEST_F(ProgramTest, MessageCountZeroGivesTheProgressLineOnly) {
  write_config("[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 256\n[MESSAGE-1]\nAREA LOCAL\n");
  auto result = run_quelp(dir_.path(), "", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, console_lines({"Quelp: working..."}));
}

constexpr char kNoMessages[] = "[GENERAL]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 0\n";

// The configuration is the one word that is not an option, wherever it stands; no
// QUELP.CFG exists, so a run on it would be fatal.
TEST_F(ProgramTest, OptionsAndTheConfigurationInAnyOrder) {
  std::filesystem::create_directory(dir_.file("b"));
  write_config(kNoMessages, "b/q.cfg");
  const std::string absolute = "'" + dir_.file("b/q.cfg") + "'";
  const std::string orders[] = {
      "-f b/q.cfg",          "b/q.cfg -f",      "/F b/q.cfg",      "b/q.cfg /F",
      "/f b/q.cfg",          "--force b/q.cfg", "b/q.cfg --force", "--strict -f b/q.cfg",
      "b/q.cfg --strict /f", "-f " + absolute,  absolute + " /F",  "/F /F b/q.cfg",
  };
  for (const std::string& arguments : orders) {
    SCOPED_TRACE(arguments);
    auto result = run_quelp(dir_.path(), arguments + " 2>&1", kMonday);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, console_lines({"Quelp: working..."}));
  }
}

TEST_F(ProgramTest, CommandLineMistakesGiveTwoAndTouchNothing) {
  write_config(kNoMessages);
  const struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"--bogus", "quelp: unknown option --bogus"},
      {"-x QUELP.CFG", "quelp: unknown option -x"},
      {"QUELP.CFG -F", "quelp: unknown option -F"},
      {"QUELP.CFG OTHER.CFG",
       "quelp: more than one configuration file named: QUELP.CFG, OTHER.CFG"},
      {"A B C", "quelp: more than one configuration file named: A, B"},
      {"/etc/quelp.cfg QUELP.CFG -f",
       "quelp: more than one configuration file named: /etc/quelp.cfg, QUELP.CFG"},
      {"--check -f", "quelp: -f goes with a run, not with --check"},
      {"--dry-run QUELP.CFG --strict", "quelp: --strict goes with a run, not with --dry-run"},
      // /F forces a run, which means nothing to a preview: no file named /F is checked.
      {"/F --check", "quelp: /F goes with a run, not with --check"},
      {"--check /f", "quelp: /f goes with a run, not with --check"},
      // An empty value names nothing: never today, nor the current directory.
      {"-n --date=", "quelp: --date has an empty value"},
      {"--date '' --dry-run", "quelp: --date has an empty value"},
      {"--list=", "quelp: --list has an empty value"},
      {"--read= 1", "quelp: --read has an empty value"},
      {"--create ''", "quelp: --create has an empty value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    auto result = run_quelp(dir_.path(), c.arguments + std::string(" 2>&1"), kMonday);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.output,
              std::string(c.line) + "\nTry 'quelp --help' for the list of options.\n");
    EXPECT_EQ(run_quelp(dir_.path(), c.arguments + std::string(" 2>/dev/null"), kMonday).output,
              "");
    EXPECT_EQ(file_stamp(dir_.file("QUELP.CFG")), "2024-03-01 08:00:00");
  }
}

// --strict and STRICTEXIT YES: exit 1 when a due message was not stored; the fatal codes
// stay. Without them a run that skips or fails a message ends with 0.
TEST_F(ProgramTest, StrictExitStatus) {
  testing::make_tool_host(dir_);
  const std::string posted =
      "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA NETMAIL\n"
      "[MESSAGE-2]\nSENDDATE 00-00 ALL\nAREA LOCAL\n";
  const std::string skipped =
      "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA LOCAL\n"
      "[MESSAGE-2]\nSENDDATE 00-00 ALL\nAREA NOSUCH\n";
  const std::string failed =
      "[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA GONE\n"
      "[MESSAGE-2]\nSENDDATE 00-00 ALL\nAREA LOCAL\n";
  const std::string not_due =
      "[MESSAGE-1]\nSENDDATE 00-00 TUE\nAREA NOSUCH\n"
      "[MESSAGE-2]\nSENDDATE 00-00 ALL\nAREA LOCAL\n";
  const char kList[] = "TMBBS TM.BBS\n";
  const struct {
    const char* name;
    std::string general;  // [General] keys besides TMPATH and NUMMSGS
    std::string messages;
    const char* arguments;
    int exit_code;
  } cases[] = {
      {"all stored", kList, posted, "", 0},
      {"all stored, --strict", kList, posted, "--strict", 0},
      {"a message not due is not missed", kList, not_due, "--strict", 0},
      {"skipped", kList, skipped, "", 0},
      {"skipped, --strict", kList, skipped, "--strict", 1},
      {"failed", kList, failed, "", 0},
      {"failed, --strict", kList, failed, "QUELP.CFG --strict", 1},
      {"skipped, STRICTEXIT YES", std::string(kList) + "STRICTEXIT YES\n", skipped, "", 1},
      {"skipped, STRICTEXIT yes", std::string(kList) + "STRICTEXIT yes\n", skipped, "", 1},
      {"skipped, STRICTEXIT NO", std::string(kList) + "STRICTEXIT NO\n", skipped, "", 0},
      {"skipped, STRICTEXIT NO, --strict", std::string(kList) + "STRICTEXIT NO\n", skipped,
       "--strict", 1},
      {"[General] error", "", posted, "", 0},
      {"[General] error, --strict", "", posted, "--strict", 1},
      {"[General] error, STRICTEXIT YES", "STRICTEXIT YES\n", posted, "", 1},
      {"fatal error, --strict", "TMBBS NOPE.BBS\n", skipped, "--strict", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_config("[GENERAL]\nTMPATH host/\nNUMMSGS 2\n" + c.general + c.messages);
    auto result = run_quelp(dir_.path(), std::string(c.arguments) + " -f 2>&1", kMonday);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
  }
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
    ASSERT_TRUE(testing::make_host_tree(dir_.path(), "local LOCAL MSG\n", {"local"}));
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
