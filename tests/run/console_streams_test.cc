// Which stream each of the run's console lines takes, their order when both streams go to
// one file, and the BEL characters that only a terminal gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_tree.h"
#include "pseudo_terminal.h"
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
using testing::run_quelp_in_process;
using testing::Streams;
using testing::TempDir;
using testing::write_file;

class ConsoleStreamsTest : public ::testing::Test {
 protected:
  // A run that meets each kind of problem line: a skipped message, a base that cannot be
  // opened, a missing include file, a base that refuses the message, a posted one.
  void SetUp() override {
    ASSERT_TRUE(testing::make_host_tree(
        dir_.path(), "msgs/local LOCAL MSG\nmsgs/gone GONE MSG\nmsgs/full FULL MSG\n",
        {"msgs/local", "msgs/full"}));
    // A directory whose highest number is 31999 has no room for another message.
    write_file(dir_.file("host/msgs/full/31999.msg"), std::string(191, '\0'));
    write_file(dir_.file("locked.txt"), "x\n");
    write_config();
  }
  void write_config() {
    write_file(dir_.file("QUELP.CFG"),
               testing::host_config(messages_, "SENDDATE 00-00 ALL\nSENDERADDRESS 2:280/1.0\n"));
  }
  // The last message includes a file whose reading fails: a fatal error at the end.
  void end_with_a_fatal_error() {
    messages_.back() += "INCLUDE locked.txt\n";
    write_config();
    platform_faults().read = [](int fd) -> uint16_t {
      return testing::descriptor_path(fd).ends_with("/locked.txt") ? kDosAccessDenied : 0;
    };
  }
  std::vector<std::string> messages_{
      "AREA BADTAG\nRECNAME One\n", "AREA GONE\nRECNAME Two\n",
      "AREA NETMAIL\nRECNAME Three\nRECADDRESS 2:280/2\nINCLUDE absent.txt\n",
      "AREA FULL\nRECNAME Four\n", "AREA LOCAL\nRECNAME Five\n"};
  TempDir dir_;
};

const std::string kProgress = console_lines({"Quelp: working...", "Writing msg to : Three",
                                             "Writing msg to : Four", "Writing msg to : Five"});
const std::string kProblems = console_lines(
    {"Area BADTAG not found in area list, message skipped", "Error opening msg-base...",
     "  area GONE: *.msg directory host/msgs/gone: directory not found",
     "Include file doesn't exist", "  area NETMAIL: include file absent.txt: not found",
     "Error writing msg to base, code 1003",
     "  area FULL: *.msg directory host/msgs/full: message number limit 31999 reached"});
// Both streams in one file, in the order the run wrote them.
const std::string kTogether = console_lines(
    {"Quelp: working...", "Area BADTAG not found in area list, message skipped",
     "Error opening msg-base...",
     "  area GONE: *.msg directory host/msgs/gone: directory not found", "Writing msg to : Three",
     "Include file doesn't exist", "  area NETMAIL: include file absent.txt: not found",
     "Writing msg to : Four", "Error writing msg to base, code 1003",
     "  area FULL: *.msg directory host/msgs/full: message number limit 31999 reached",
     "Writing msg to : Five"});

TEST_F(ConsoleStreamsTest, ProblemLinesOnStandardErrorProgressOnStandardOutput) {
  auto result = run_quelp(dir_.path(), "/F", kMonday, Streams::kApart);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, kProgress);
  EXPECT_EQ(result.errors, kProblems);
  EXPECT_EQ(list_dir(dir_.file("host/msgs/local")), (std::vector<std::string>{"2.msg"}));
}

TEST_F(ConsoleStreamsTest, FatalLineOnStandardError) {
  end_with_a_fatal_error();
  auto apart = run_quelp_in_process(dir_.path(), {"/F"}, Streams::kApart);
  platform_faults().read = nullptr;
  EXPECT_EQ(apart.exit_code, 5);
  EXPECT_EQ(apart.output, kProgress);
  EXPECT_EQ(apart.errors,
            kProblems + console_lines({"Fatal error 5 (access denied) reading include file "
                                       "locked.txt"}));
}

TEST_F(ConsoleStreamsTest, BothStreamsInOneFileKeepTheOrder) {
  // As cron or a wrapper script writes a log: appended, standard error with it.
  write_file(dir_.file("quelp.log"), "an earlier line\n");
  auto result = run_quelp(dir_.path(), "/F >>quelp.log 2>&1", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(read_file(dir_.file("quelp.log")), "an earlier line\n" + kTogether);

  // In process, both descriptors on one file; the fatal line comes last.
  end_with_a_fatal_error();
  auto together = run_quelp_in_process(dir_.path(), {"/F"});
  platform_faults().read = nullptr;
  EXPECT_EQ(together.exit_code, 5);
  EXPECT_EQ(
      together.output,
      kTogether.substr(0, kTogether.size() - console_lines({"Writing msg to : Five"}).size()) +
          console_lines({"Writing msg to : Five",
                         "Fatal error 5 (access denied) reading include file locked.txt"}));
  EXPECT_EQ(together.errors, "");
}

// The lines of a run that does not get to the messages, each on its stream.
TEST_F(ConsoleStreamsTest, LinesBeforeTheMessages) {
  const struct {
    const char* arguments;
    const char* config;  // written as QUELP.CFG unless empty
    std::string output;
    std::string errors;
  } cases[] = {
      {"/F", "[GENERAL]\nTMPATH host/\n", "",
       console_lines({"There is an error in the [General] part of the config file",
                      "Nothing was posted; the stamp is left as it was"})},
      {"/F", "[GENERAL]\nTMPATH nowhere/\nTMBBS TM.BBS\nNUMMSGS 1\n[MESSAGE-1]\nAREA LOCAL\n",
       console_lines({"Quelp: working..."}),
       console_lines({"Fatal error 3 (path not found) reading area list nowhere/TM.BBS",
                      "Nothing was posted; the stamp is left as it was"})},
      {"NONE.CFG", "", "",
       console_lines({"Fatal error 2 (file not found) opening configuration file NONE.CFG"})},
      {"/?", "",
       console_lines({"", "QUELP v1.04  canned messages for FidoNet bases on Linux", "",
                      "Usage : QUELP [CONFIG.INI] [/?] [/F]", "",
                      "        /F to Force Quelp to run even if it already ran today"}),
       ""},
      {"--version", "", console_lines({"QUELP v1.04  canned messages for FidoNet bases on Linux"}),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    if (*c.config != '\0') write_file(dir_.file("QUELP.CFG"), c.config);
    auto result = run_quelp(dir_.path(), c.arguments, kMonday, Streams::kApart);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
  }
  // Run today already (the failed runs above gave the day back): the stop is progress,
  // not a problem.
  testing::set_file_stamp(dir_.file("QUELP.CFG"), kMonday);
  auto again = run_quelp(dir_.path(), "", kMonday, Streams::kApart);
  EXPECT_EQ(again.output, console_lines({"Already ran today, so skipping now."}));
  EXPECT_EQ(again.errors, "");
}

TEST_F(ConsoleStreamsTest, BellsOnlyOnATerminal) {
  auto run = [this] { testing::run_program_in(dir_.path(), {"/F"}); };
  // Both streams on the terminal: the lines as on a terminal before, ended by LF.
  testing::TerminalText text = testing::run_on_terminal(run, true, true);
  if (!text.available) GTEST_SKIP() << "no pseudo-terminal on this system";
  const std::string rung = console_lines(
      {"Quelp: working...", "Area BADTAG not found in area list, message skipped",
       "Error opening msg-base...\a\a",
       "  area GONE: *.msg directory host/msgs/gone: directory not found", "Writing msg to : Three",
       "Include file doesn't exist\a", "  area NETMAIL: include file absent.txt: not found",
       "Writing msg to : Four", "Error writing msg to base, code 1003\a\a",
       "  area FULL: *.msg directory host/msgs/full: message number limit 31999 reached",
       "Writing msg to : Five"});
  EXPECT_EQ(text.terminal, rung);
  EXPECT_EQ(text.elsewhere, "");
  // Only standard output on the terminal: the problem lines go to a file, without BELs.
  std::filesystem::remove(dir_.file("host/msgs/local/2.msg"));
  text = testing::run_on_terminal(run, true, false);
  EXPECT_EQ(text.terminal, kProgress);
  EXPECT_EQ(text.elsewhere, kProblems);
}

}  // namespace
}  // namespace quelp
