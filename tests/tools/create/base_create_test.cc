// --create on the binary: an empty JAM base or *.msg directory for an area of the area
// list or at a path, that the program's own run then posts into; refusals of an existing
// base or part of one, a missing directory above it and a path of no kind, each leaving
// the disk as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "jam/jam_base.h"
#include "jam/jam_test_util.h"
#include "quelp_runner.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::kMonday;
using testing::list_dir;
using testing::path_exists;
using testing::read_file;
using testing::run_tool;
using testing::TempDir;
using testing::ToolRun;
using testing::write_file;

class BaseCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("host/msgs"));
    write_file(dir_.file("host/TM.BBS"),
               "msgs/ru.sysop RU.SYSOP JAM\nmsgs/Local LOCAL MSG\nnew/deep/area DEEP JAM\n"
               "new/deep/dir DEEPDIR MSG\n");
    write_config("RU.SYSOP");
  }
  void write_config(const std::string& area) {
    write_file(dir_.file("QUELP.CFG"),
               "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n[MESSAGE-1]\n"
               "SENDDATE 00-00 ALL\nSENDERADDRESS 2:5020/9999\nRECNAME All\nSUBJECT Hello\n"
               "MSGTEXT First post\nAREA " +
                   area + "\n");
  }
  // Every entry below the directory, directories with a trailing "/".
  std::vector<std::string> tree() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      names.push_back(std::filesystem::relative(entry.path(), dir_.path()).string() +
                      (entry.is_directory() ? "/" : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir_;
};

// An empty base as JamBase makes it: the header block alone, three empty files, and a
// base the program opens with no message in it.
void expect_empty_jam_base(const std::string& stem) {
  const testing::BaseFiles files = testing::read_base_files(stem);
  ASSERT_EQ(files.jhr.size(), 1024u);
  EXPECT_TRUE(files.jdt.empty() && files.jdx.empty() && files.jlr.empty());
  const JamBaseHeader header = testing::stored_base_header(files);
  EXPECT_EQ(header.signature, kJamSignature);
  EXPECT_EQ(header.base_msg_num, 1u);
  EXPECT_EQ(header.active_msgs, 0u);
  JamBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.highest_message_number(), 0);
  EXPECT_EQ(base.close_base(), 0);
}

TEST_F(BaseCreateTest, AreasOfTheAreaListInTheListsOwnCase) {
  ToolRun run = run_tool(dir_.path(), "--create ru.sysop");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "created JAM base host/msgs/ru.sysop (.jhr .jdt .jdx .jlr) for area RU.SYSOP\n");
  EXPECT_EQ(run.err, "");
  expect_empty_jam_base(dir_.file("host/msgs/ru.sysop"));

  run = run_tool(dir_.path(), "--create LOCAL");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "created *.msg directory host/msgs/Local for area LOCAL\n");
  run = run_tool(dir_.path(), "--create NETMAIL");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "created netmail directory host/netmail for area NETMAIL\n");
  EXPECT_EQ(tree(), (std::vector<std::string>{"QUELP.CFG", "host/", "host/TM.BBS", "host/msgs/",
                                              "host/msgs/Local/", "host/msgs/ru.sysop.jdt",
                                              "host/msgs/ru.sysop.jdx", "host/msgs/ru.sysop.jhr",
                                              "host/msgs/ru.sysop.jlr", "host/netmail/"}));
}

// What --create made, the run posts into: the message lands in the new base.
TEST_F(BaseCreateTest, TheRunPostsIntoTheNewBases) {
  for (const char* area : {"RU.SYSOP", "LOCAL"}) {
    SCOPED_TRACE(area);
    ASSERT_EQ(run_tool(dir_.path(), std::string("--create ") + area).exit_code, 0);
    write_config(area);
    const testing::RunResult result = testing::run_quelp(dir_.path(), "/F", kMonday);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, testing::console_lines({"Quelp: working...", "Writing msg to : All"}));
  }
  JamBase base;
  base.set_base_path(dir_.file("host/msgs/ru.sysop"));
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.highest_message_number(), 1);
  base.seek_message(1);
  ASSERT_TRUE(base.seek_found());
  base.read_message_header();
  EXPECT_EQ(base.get_subject(), "Hello");
  EXPECT_EQ(base.close_base(), 0);
  EXPECT_EQ(list_dir(dir_.file("host/msgs/Local")), std::vector<std::string>{"2.msg"});
}

// A path says its kind: ".jhr" (any case) for a JAM base of the stem before it, a final
// "/" for a *.msg directory; one without either is a mistake on the command line.
TEST_F(BaseCreateTest, PathsSayTheirKind) {
  const struct {
    const char* arguments;
    int exit_code;
    const char* out;
    const char* err;
  } cases[] = {
      {"--create host/echo.jhr", 0, "created JAM base host/echo (.jhr .jdt .jdx .jlr)\n", ""},
      {"--create ./Upper.JHR", 0, "created JAM base ./Upper (.jhr .jdt .jdx .jlr)\n", ""},
      {"--create host/dir/", 0, "created *.msg directory host/dir\n", ""},
      {"--create host/Echo.sqd", 0, "created Squish base host/Echo (.sqd .sqi)\n", ""},
      {"--create host/Echo.SQD", 1, "",
       "quelp: not made: the Squish base host/Echo has files already (.sqd .sqi); an existing "
       "base is never touched\n"},
      {"--create host/plain", 2, "",
       "quelp: which kind of base is host/plain to be? End the path in .jhr for a JAM base "
       "(host/plain.jhr), in .sqd for a Squish base (host/plain.sqd), or in / for a *.msg "
       "directory (host/plain/)\n"},
      {"--create NOSUCH", 1, "",
       "quelp: no area NOSUCH in the area list (a path to a new base ends in .jhr for a JAM "
       "base, in .sqd for a Squish base, or in / for a *.msg directory)\n"},
      {"none.cfg --create RU.SYSOP", 1, "", "quelp: cannot open configuration file none.cfg\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = run_tool(dir_.path(), c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  expect_empty_jam_base(dir_.file("host/echo"));
  expect_empty_jam_base(dir_.file("Upper"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("host/dir")));
  EXPECT_FALSE(path_exists(dir_.file("host/plain")));
  // The data file's header as the tossers expect it of an empty base, and an empty index.
  EXPECT_EQ(read_file(dir_.file("host/Echo.sqd")).size(), 256u);
  EXPECT_EQ(read_file(dir_.file("host/Echo.sqd")).substr(0, 8),
            std::string("\0\x01\0\0\0\0\0\0", 8));
  EXPECT_EQ(read_file(dir_.file("host/Echo.sqi")), "");
}

// The directory gets the mode the user's umask leaves, as any directory the user makes.
TEST_F(BaseCreateTest, DirectoryModeFollowsTheUmask) {
  std::string out;
  ASSERT_EQ(
      testing::run_command("cd '" + dir_.path() +
                               "' && umask 027 && '" QUELP_BINARY "' --create host/dir/ >/dev/null",
                           &out),
      0);
  struct stat info = {};
  ASSERT_EQ(stat(dir_.file("host/dir").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
}

// Any file of a JAM base, in any case, or anything at a *.msg directory's name refuses,
// and the disk stays as it was.
TEST_F(BaseCreateTest, AnExistingBaseOrPartOfOneIsNeverTouched) {
  const struct {
    const char* existing;  // below host/msgs; a trailing "/" makes a directory
    const char* target;
    const char* err;
  } cases[] = {
      {"ru.sysop.jhr", "RU.SYSOP",
       "quelp: not made: the JAM base host/msgs/ru.sysop has files already (.jhr); an existing "
       "base is never touched\n"},
      {"RU.SYSOP.JDX", "RU.SYSOP",
       "quelp: not made: the JAM base host/msgs/ru.sysop has files already (.JDX); an existing "
       "base is never touched\n"},
      {"ru.sysop.jlr", "host/msgs/ru.sysop.jhr",
       "quelp: not made: the JAM base host/msgs/ru.sysop has files already (.jlr); an existing "
       "base is never touched\n"},
      {"local/", "LOCAL",
       "quelp: not made: *.msg directory host/msgs/local exists already; an existing base is "
       "never touched\n"},
      {"Local", "host/msgs/local/",
       "quelp: not made: *.msg directory host/msgs/Local exists already; an existing base is "
       "never touched\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.existing) + " " + c.target);
    std::filesystem::remove_all(dir_.file("host/msgs"));
    const std::string existing = dir_.file(std::string("host/msgs/") + c.existing);
    if (existing.back() == '/') {
      std::filesystem::create_directories(existing);
      write_file(existing + "5.msg", "a message");
    } else {
      std::filesystem::create_directories(dir_.file("host/msgs"));
      write_file(existing, "left behind");
    }
    const std::vector<std::string> before = tree();
    const ToolRun run = run_tool(dir_.path(), std::string("--create ") + c.target);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(tree(), before);
    if (existing.back() != '/') {
      EXPECT_EQ(read_file(existing), "left behind");
    }
  }
}

// The directory above a new base is never made: a mistyped path or TMPATH would otherwise
// grow a tree where no tosser looks.
TEST_F(BaseCreateTest, AMissingDirectoryAboveIsAnError) {
  const struct {
    const char* target;
    const char* err;
  } cases[] = {
      {"DEEP",
       "quelp: not made: the directory host/new/deep does not exist (make it first: mkdir -p "
       "host/new/deep)\n"},
      {"DEEPDIR",
       "quelp: not made: the directory host/new/deep does not exist (make it first: mkdir -p "
       "host/new/deep)\n"},
      {"'no such/x.jhr'",
       "quelp: not made: the directory no such does not exist (make it first: mkdir -p 'no "
       "such')\n"},
  };
  const std::vector<std::string> before = tree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const ToolRun run = run_tool(dir_.path(), std::string("--create ") + c.target);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(tree(), before);
}

// As another user than root, for whom the kernel refuses writing: a read-only
// configuration serves to look the area up (for --list too), and a directory that cannot be written
// is named with the reason, nothing made in it.
TEST_F(BaseCreateTest, ReadOnlyConfigurationAndADirectoryNotWritable) {
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.file("QUELP.CFG").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.file("host/msgs").c_str(), 0555), 0);
  const std::string as_other_user =
      "cd '" + dir_.path() + "' && " +
      (geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
      "'" QUELP_BINARY "' ";
  std::string out;
  EXPECT_EQ(testing::run_command(as_other_user + "--create RU.SYSOP 2>&1", &out), 1);
  EXPECT_EQ(out, "quelp: cannot make JAM base host/msgs/ru.sysop: access denied\n");
  EXPECT_EQ(list_dir(dir_.file("host/msgs")), std::vector<std::string>{});
  ASSERT_EQ(chmod(dir_.file("host/msgs").c_str(), 0777), 0);
  EXPECT_EQ(testing::run_command(as_other_user + "--create LOCAL 2>&1", &out), 0);
  EXPECT_EQ(out, "created *.msg directory host/msgs/Local for area LOCAL\n");
  EXPECT_EQ(testing::run_command(as_other_user + "--list LOCAL 2>&1", &out), 0) << out;
  ASSERT_EQ(chmod(dir_.file("host/msgs").c_str(), 0755), 0);
}

// Where a base is missing, the preview and the check say how to make it; where a part of
// it is there, or the directory above is missing, they say what --create needs first.
TEST_F(BaseCreateTest, DryRunAndCheckMentionCreate) {
  write_file(dir_.file("host/TM.BBS"),
             "msgs/ru.sysop RU.SYSOP JAM\nmsgs/half HALF JAM\nnew/deep/area DEEP JAM\n");
  write_file(dir_.file("host/msgs/half.jdx"), "");
  const std::string sections[] = {"RU.SYSOP", "HALF", "DEEP"};
  std::string config = "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 3\n";
  for (int i = 0; i < 3; ++i) {
    config += "[MESSAGE-" + std::to_string(i + 1) +
              "]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:5020/9999\nRECNAME All\nAREA " + sections[i] +
              "\n";
  }
  write_file(dir_.file("my node.cfg"), config);
  testing::set_file_stamp(dir_.file("my node.cfg"), "2024-03-01 10:00:00");

  const testing::RunResult preview =
      testing::run_quelp(dir_.path(), "--dry-run 'my node.cfg'", kMonday);
  EXPECT_EQ(preview.exit_code, 1);
  for (const char* line :
       {"  base:     JAM base host/msgs/ru.sysop: header file not found (quelp 'my node.cfg' "
        "--create RU.SYSOP makes it)\n",
        "  base:     JAM base host/msgs/half: header file not found\n",
        "  base:     JAM base host/new/deep/area: path not found (quelp 'my node.cfg' --create "
        "DEEP makes it once host/new/deep exists)\n"}) {
    EXPECT_NE(preview.output.find(line), std::string::npos) << line << preview.output;
  }

  const testing::RunResult check =
      testing::run_quelp(dir_.path(), "--check 'my node.cfg'", kMonday);
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_EQ(check.output,
            "my node.cfg:9: error: area RU.SYSOP: JAM base host/msgs/ru.sysop: header file not "
            "found (quelp 'my node.cfg' --create RU.SYSOP makes it)\n"
            "my node.cfg:14: error: area HALF: JAM base host/msgs/half: header file not found\n"
            "my node.cfg:19: error: area DEEP: JAM base host/new/deep/area: path not found (quelp "
            "'my node.cfg' --create DEEP makes it once host/new/deep exists)\n"
            "3 errors, 0 warnings\n");
}

}  // namespace
}  // namespace quelp
