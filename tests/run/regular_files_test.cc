// FIFOs and devices where the program reads or appends a file: the run and the tools
// answer at once with "is not a regular file" instead of waiting for the other end. Each
// binary is bounded by a time limit, so a wait fails the test instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "quelp_runner.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::TempDir;
using testing::write_file;

constexpr int kTimeLimit = 10;
constexpr char kWhen[] = "2026-12-24 03:00:01";

// The tool host with q.cfg posting one message into the JAM area, with a log and the
// include file as the case's general lines and message lines say.
void write_host(const TempDir& dir, const std::string& general, const std::string& message) {
  testing::make_tool_host(dir);
  write_file(dir.file("sig.txt"), "signature\n");
  write_file(dir.file("q.cfg"), "[General]\nTMPATH host/\n" + general +
                                    "NUMMSGS 1\n[MESSAGE-1]\nSENDDATE 00-00 ALL\n"
                                    "SENDERNAME Sysop\nSENDERADDRESS 2:280/5555\n"
                                    "RECNAME All\nRECADDRESS 2:280/5555\nSUBJECT Hi\n"
                                    "AREA JAMAREA\nMSGTEXT Hello\n" +
                                    message);
}

void make_fifo(const TempDir& dir, const std::string& name) {
  std::remove(dir.file(name).c_str());
  ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0666), 0) << name;
}

// The forced run of a configuration, and a tool, each within the time limit.
testing::RunResult run_forced(const TempDir& dir, const std::string& config = "q.cfg") {
  return testing::run_quelp(dir.path(), config + " /F", kWhen, testing::Streams::kTogether,
                            kTimeLimit);
}

testing::ToolRun run_bounded_tool(const TempDir& dir, const std::string& arguments) {
  return testing::run_tool(dir.path(), arguments, "", kTimeLimit);
}

// The host of write_host with FIFOs made at the given paths.
class RegularFilesRun : public ::testing::Test {
 protected:
  void host(const std::string& general, const std::string& message,
            std::initializer_list<std::string> fifos) {
    write_host(dir, general, message);
    for (const std::string& name : fifos) make_fifo(dir, name);
  }
  TempDir dir;
};

std::string fatal_config(const std::string& path) {
  return "Fatal error 40 (is not a regular file) opening configuration file " + path;
}

TEST_F(RegularFilesRun, ConfigurationThatIsNoRegularFile) {
  host("TMBBS TM.BBS\n", "", {"fifo.cfg"});
  struct Case {
    std::string config;
    std::string tool;
  } cases[] = {{"fifo.cfg", "--check"}, {"/dev/zero", "--check"}, {"fifo.cfg", "--dry-run"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config + " " + c.tool);
    const testing::ToolRun run = run_bounded_tool(dir, c.config + " " + c.tool);
    EXPECT_EQ(run.exit_code, 1);
    const std::string finding = "cannot be read (is not a regular file); a run stops with \"" +
                                fatal_config(c.config) + "\"";
    if (c.tool == "--check") {
      EXPECT_EQ(run.out, console_lines({c.config + ": error: " + finding, "1 error, 0 warnings"}));
    } else {
      EXPECT_EQ(run.err, console_lines({"quelp: " + c.config + ": " + finding}));
    }
  }
  for (const std::string config : {"fifo.cfg", "/dev/zero"}) {
    const testing::RunResult run = run_forced(dir, config);
    EXPECT_EQ(run.exit_code, 40) << config;
    EXPECT_EQ(run.output, console_lines({fatal_config(config)})) << config;
  }
}

TEST_F(RegularFilesRun, AreaListThatIsAFifo) {
  host("TMBBS FIFO.BBS\n", "", {"host/FIFO.BBS"});
  const std::string fatal =
      "Fatal error 40 (is not a regular file) reading area list host/FIFO.BBS";
  const testing::RunResult run = run_forced(dir);
  EXPECT_EQ(run.exit_code, 40);
  EXPECT_EQ(run.output, console_lines({"Quelp: working...", fatal,
                                       "Nothing was posted; the stamp is left as it was"}));
  const testing::ToolRun check = run_bounded_tool(dir, "q.cfg --check");
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_NE(check.out.find("q.cfg:3: error: the area list host/FIFO.BBS cannot be read; a run "
                           "stops with \"" +
                           fatal + "\"\n"),
            std::string::npos)
      << check.out;
  const testing::ToolRun dry = run_bounded_tool(dir, "q.cfg --dry-run");
  EXPECT_EQ(dry.exit_code, 1);
  EXPECT_EQ(dry.err, console_lines({"quelp: a run stops here with \"" + fatal + "\""}));
}

// A FIFO as the log and the list of changed areas: the run goes on without them; as the
// include file: the message is posted without it.
TEST_F(RegularFilesRun, LogAndIncludeThatAreFifos) {
  host("TMBBS TM.BBS\nLOGFILE fifo.log\nECHOTOSSLOG fifo.tos\n", "INCLUDE fifo.inc\n",
       {"fifo.log", "fifo.tos", "fifo.inc"});
  const testing::RunResult run = run_forced(dir);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(
      run.output,
      console_lines({"Cannot open log file fifo.log (is not a regular file), going on "
                     "without it",
                     "Quelp: working...", "Writing msg to : All", "Include file doesn't exist",
                     "  area JAMAREA: include file fifo.inc: not an ordinary file",
                     "Cannot write echotoss file fifo.tos (is not a regular file)"}));
}

TEST_F(RegularFilesRun, JamTextFileThatIsAFifo) {
  host("TMBBS TM.BBS\n", "", {"host/msgs/jam.jdt"});
  const std::string refused =
      "quelp: cannot open area JAMAREA (JAM base host/msgs/jam): is not a regular file";
  for (const std::string tool : {"--list JAMAREA", "--read JAMAREA 1"}) {
    const testing::ToolRun run = run_bounded_tool(dir, "q.cfg " + tool);
    EXPECT_EQ(run.exit_code, 1) << tool;
    EXPECT_EQ(run.err, console_lines({refused})) << tool;
  }
  const testing::RunResult run = run_forced(dir);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            console_lines({"Quelp: working...", "Error opening msg-base...",
                           "  area JAMAREA: JAM base host/msgs/jam: is not a regular file"}));
}

}  // namespace
}  // namespace quelp
