// Where the run, the previews and the listing find an area's base, and how each of them
// shows its path: absolute area paths, a tree whose case differs from the configuration's
// text, and a base directory the run may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jam/jam_base.h"
#include "quelp_runner.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::kMonday;
using testing::list_dir;
using testing::read_file;
using testing::run_command;
using testing::run_quelp;
using testing::TempDir;
using testing::write_file;

// A configuration with the given [General] keys (TMPATH among them) and messages, each
// due every day, numbered in order.
std::string configuration(const std::string& general, const std::vector<std::string>& messages) {
  std::string text = "[General]\n" + general + "NUMMSGS " + std::to_string(messages.size()) + "\n";
  for (size_t i = 0; i < messages.size(); ++i) {
    text += "[MESSAGE-" + std::to_string(i + 1) +
            "]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/1\nRECADDRESS 2:280/2\n" + messages[i];
  }
  return text;
}

// The lines of a text, without their endings.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Whether one of the text's lines ends with the part (the log's lines begin with a stamp).
bool has_line_ending_with(const std::string& text, const std::string& part) {
  for (const std::string& line : lines_of(text)) {
    if (line.ends_with(part)) return true;
  }
  return false;
}

// Standard output and standard error of the binary, as a log file holding both sees them.
std::string tool_output(const std::string& directory, const std::string& arguments) {
  std::string output;
  run_command("cd '" + directory + "' && TZ=UTC '" QUELP_BINARY "' " + arguments + " 2>&1",
              &output);
  return output;
}

// Paths as Linux tossers' configurations hold them: the base lies at the path itself,
// below no host directory, and every output names it by its path on disk. The area list
// is read in upper case, so each level of it is found ignoring case.
TEST(BasePathsTest, AbsoluteAreaPathsAreUsedAsTheyAre) {
  TempDir dir;
  const std::string spool = dir.file("Spool");
  std::filesystem::create_directories(dir.file("host/netmail"));
  std::filesystem::create_directories(spool + "/Echo/Local");
  std::filesystem::create_directories(spool + "/Jam");
  {
    JamBase base;
    base.set_base_path(spool + "/Jam/ru.sysop");
    ASSERT_EQ(base.create_base(0, 0), 0);
  }
  write_file(dir.file("host/TM.BBS"), spool + "/echo/local LOCAL MSG\n" + spool +
                                          "/jam/RU.SYSOP RU.SYSOP JAM\n" + spool +
                                          "/echo/gone GONE MSG\n");
  write_file(dir.file("q.cfg"),
             configuration("TMPATH host/\nTMBBS TM.BBS\nLOGFILE q.log\n",
                           {"AREA LOCAL\nRECNAME One\n", "AREA RU.SYSOP\nRECNAME Two\n",
                            "AREA GONE\nRECNAME Three\n"}));
  const std::string local = "*.msg directory " + spool + "/Echo/Local";
  const std::string jam = "JAM base " + spool + "/Jam/ru.sysop";
  const std::string gone = "*.msg directory " + spool + "/Echo/gone";

  const testing::RunResult run = run_quelp(dir.path(), "q.cfg /F", kMonday);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, console_lines({"Quelp: working...", "Writing msg to : One",
                                       "Writing msg to : Two", "Error opening msg-base...",
                                       "  area GONE: " + gone + ": directory not found"}));
  EXPECT_EQ(list_dir(spool + "/Echo/Local"), std::vector<std::string>{"2.msg"});
  {
    JamBase base;
    base.set_base_path(spool + "/Jam/ru.sysop");
    ASSERT_EQ(base.open_base(), 0);
    EXPECT_EQ(base.count_messages(), 1);
    base.close_base();
  }
  // Nothing went below the host directory.
  EXPECT_EQ(list_dir(dir.file("host")), (std::vector<std::string>{"TM.BBS", "netmail"}));
  const std::string log = read_file(dir.file("q.log"));
  EXPECT_TRUE(has_line_ending_with(
      log, "posted MESSAGE-1 to area LOCAL (" + local + ") as #2, to \"One\", subject \"\""))
      << log;
  EXPECT_TRUE(has_line_ending_with(
      log, "posted MESSAGE-2 to area RU.SYSOP (" + jam + ") as #1, to \"Two\", subject \"\""))
      << log;
  EXPECT_TRUE(has_line_ending_with(log, "failed MESSAGE-3 to area GONE (" + gone +
                                            "): error opening the base, code 500 (directory "
                                            "not found)"))
      << log;

  const std::string preview = tool_output(dir.path(), "--dry-run q.cfg");
  EXPECT_TRUE(has_line_ending_with(preview, "base:     " + local + ", exists, writable"))
      << preview;
  EXPECT_TRUE(has_line_ending_with(preview, "base:     " + jam + ", exists, writable")) << preview;
  EXPECT_TRUE(has_line_ending_with(preview, "base:     " + gone +
                                                ": directory not found (quelp q.cfg --create "
                                                "GONE makes it)"))
      << preview;

  EXPECT_NE(tool_output(dir.path(), "q.cfg --list LOCAL").find(" One "), std::string::npos);
  EXPECT_NE(tool_output(dir.path(), "q.cfg --list RU.SYSOP").find(" Two "), std::string::npos);
  EXPECT_EQ(tool_output(dir.path(), "q.cfg --list GONE"),
            "quelp: no base at " + spool + "/Echo/gone (area GONE (" + gone + "))\n");
}

// A relative host directory typed in another case than the tree on disk, DOS-style: each
// path is shown as found on disk, still relative, and as typed (with "/") from the first
// level that is not there. The netmail base is called a netmail directory.
TEST(BasePathsTest, ShownPathsAreTheTreeOnDisk) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("Fido/Msgs/Local"));
  write_file(dir.file("Fido/Areas.Bbs"), "msgs\\local LOCAL MSG\nmsgs\\gone GONE MSG\n");
  write_file(dir.file("q.cfg"),
             configuration("TMPATH FIDO\\\nTMBBS AREAS.BBS\nLOGFILE q.log\n",
                           {"AREA NETMAIL\nRECNAME One\n", "AREA LOCAL\nRECNAME Two\n",
                            "AREA GONE\nRECNAME Three\n"}));

  const testing::RunResult run = run_quelp(dir.path(), "q.cfg /F", kMonday);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            console_lines({"Quelp: working...", "Error opening msg-base...",
                           "  area NETMAIL: netmail directory Fido/netmail: directory not found",
                           "Writing msg to : Two", "Error opening msg-base...",
                           "  area GONE: *.msg directory Fido/Msgs/gone: directory not found"}));
  EXPECT_EQ(list_dir(dir.file("Fido/Msgs/Local")), std::vector<std::string>{"2.msg"});
  const std::string log = read_file(dir.file("q.log"));
  EXPECT_TRUE(has_line_ending_with(log,
                                   "failed MESSAGE-1 to area NETMAIL (netmail directory "
                                   "Fido/netmail): error opening the base, code 500 (directory "
                                   "not found)"))
      << log;
  EXPECT_TRUE(has_line_ending_with(log,
                                   "posted MESSAGE-2 to area LOCAL (*.msg directory "
                                   "Fido/Msgs/Local) as #2, to \"Two\", subject \"\""))
      << log;

  std::filesystem::create_directories(dir.file("Fido/NetMail"));
  const std::string preview = tool_output(dir.path(), "--dry-run q.cfg");
  EXPECT_TRUE(
      has_line_ending_with(preview, "base:     netmail directory Fido/NetMail, exists, writable"))
      << preview;
  EXPECT_TRUE(
      has_line_ending_with(preview, "base:     *.msg directory Fido/Msgs/Local, exists, writable"))
      << preview;
  const std::string check = tool_output(dir.path(), "--check q.cfg");
  EXPECT_TRUE(
      has_line_ending_with(check,
                           "error: area GONE: *.msg directory Fido/Msgs/gone: directory not found "
                           "(quelp q.cfg --create GONE makes it)"))
      << check;
  EXPECT_NE(tool_output(dir.path(), "q.cfg --list NETMAIL").find("0 messages"), std::string::npos);

  // A missing area list is named as far as it is there.
  write_file(dir.file("q.cfg"),
             configuration("TMPATH FIDO\\\nTMBBS NEW\\AREAS.BBS\n", {"AREA LOCAL\nRECNAME Two\n"}));
  const testing::RunResult fatal = run_quelp(dir.path(), "q.cfg /F", kMonday);
  EXPECT_EQ(fatal.exit_code, 3);
  EXPECT_EQ(fatal.output,
            console_lines({"Quelp: working...",
                           "Fatal error 3 (path not found) reading area list Fido/NEW/AREAS.BBS",
                           "Nothing was posted; the stamp is left as it was"}));
}

// A base directory this user may not write: the run's lines give the reason --check
// gives ("access denied", code 5). Root may write anywhere, so the run takes another
// user's identity; the configuration is that user's, so that its stamp can be set.
TEST(BasePathsTest, DirectoryThatMayNotBeWrittenIsAccessDenied) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("host/msgs/local"));
  write_file(dir.file("host/TM.BBS"), "msgs/local LOCAL MSG\n");
  write_file(dir.file("q.cfg"),
             configuration("TMPATH host/\nTMBBS TM.BBS\n", {"AREA LOCAL\nRECNAME One\n"}));
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.file("host/msgs/local").c_str(), 0555), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.file("q.cfg").c_str(), 65534, 65534), 0);
  }
  const std::string prefix = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  std::string output;
  const int exit_code = run_command(
      "cd '" + dir.path() + "' && " + prefix + "'" QUELP_BINARY "' q.cfg /F 2>&1", &output);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(output,
            console_lines({"Quelp: working...", "Writing msg to : One",
                           "Error writing msg to base, code 5",
                           "  area LOCAL: *.msg directory host/msgs/local: access denied"}));
  EXPECT_TRUE(list_dir(dir.file("host/msgs/local")).empty());
  ASSERT_EQ(chmod(dir.file("host/msgs/local").c_str(), 0755), 0);
  if (root) {
    ASSERT_EQ(chown(dir.file("q.cfg").c_str(), 0, 0), 0);
  }
}

}  // namespace
}  // namespace quelp
