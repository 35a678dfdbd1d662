// A Squish area of the area list through every part of the program on the binary:
// --dry-run and --check before and after --create (the stem in lower case, as the
// tossers name theirs), the run posting into it, --list and --read of what it stored,
// and the run's lines when the base is missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "quelp_runner.h"
#include "squish/squish_base.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::read_file;
using testing::run_tool;
using testing::TempDir;
using testing::ToolRun;
using testing::write_file;

using testing::kMonday;

// Takes one Squish area through the program's tools and its run, on files in a temporary host
// tree. The fixture writes an area list and a configuration with one message but no base, so each
// test decides how the base comes to exist: through --create, or made beforehand with SquishBase.
// Program output is compared as text, and the result on disk is then checked by opening the base
// directly.
class SquishAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("host/msgs"));
    // The list spells the stem Squish.Echo while the base is expected as squish.echo, so a lookup
    // that minded case would miss it. The path is relative to TMPATH, hence host/msgs.
    write_file(dir_.file("host/TM.BBS"), "msgs/Squish.Echo SQ.ECHO Squish\n");
    write_file(dir_.file("QUELP.CFG"),
               "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n[MESSAGE-1]\n"
               "SENDDATE 00-00 ALL\nSENDERNAME Area Robot\nSENDERADDRESS 2:5020/9999\n"
               "RECNAME All\nSUBJECT Rules of the area\nMSGTEXT First line\n"
               "MSGTEXT Second line\nAREA SQ.ECHO\nORIGIN Test Node\n");
  }
  std::string stem() const { return dir_.file("host/msgs/squish.echo"); }
  TempDir dir_;
};

TEST_F(SquishAreaTest, MissingBaseIsNamedCreatedAndPostedInto) {
  ToolRun run = run_tool(dir_.path(), "--dry-run --date 2024-03-04");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("  base:     Squish base host/msgs/squish.echo: data file not found "
                         "(quelp --create SQ.ECHO makes it)\n"),
            std::string::npos)
      << run.out;
  run = run_tool(dir_.path(), "--check");
  EXPECT_NE(run.out.find("QUELP.CFG:13: error: area SQ.ECHO: Squish base host/msgs/squish.echo: "
                         "data file not found (quelp --create SQ.ECHO makes it)\n"),
            std::string::npos)
      << run.out;

  // The run must not make the base itself: the --create step below would then be refused because
  // files are already there.
  testing::RunResult posted = testing::run_quelp(dir_.path(), "", kMonday);
  EXPECT_EQ(posted.output,
            "Quelp: working...\nError opening msg-base...\n"
            "  area SQ.ECHO: Squish base host/msgs/squish.echo: data file not found\n");

  // The area is given in lower case and the reply shows SQ.ECHO, so the name is matched ignoring
  // case and printed as the area list has it.
  run = run_tool(dir_.path(), "--create sq.echo");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "created Squish base host/msgs/squish.echo (.sqd .sqi) for area SQ.ECHO\n");
  EXPECT_EQ(testing::list_dir(dir_.file("host/msgs")),
            (std::vector<std::string>{"squish.echo.sqd", "squish.echo.sqi"}));
  run = run_tool(dir_.path(), "--dry-run --date 2024-03-04");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("  base:     Squish base host/msgs/squish.echo, exists, writable\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run_tool(dir_.path(), "--check").exit_code, 0);

  posted = testing::run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(posted.exit_code, 0) << posted.output;
  EXPECT_EQ(posted.output, "Quelp: working...\nWriting msg to : All\n");

  // The stored message, read back by the base itself.
  SquishBase base;
  // The stem is the lower-case one without an extension; the .sqd and .sqi files both hang on it.
  // The calls below build on each other: open, seek to message 1, read its header, then read its
  // text.
  base.set_base_path(stem());
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.count_messages(), 1u);
  base.seek_message(1);
  ASSERT_TRUE(base.seek_found());
  base.read_message_header();
  EXPECT_EQ(base.get_from_name(), "Area Robot");
  EXPECT_EQ(base.get_to_name(), "All");
  EXPECT_EQ(base.get_subject(), "Rules of the area");
  EXPECT_EQ(base.get_orig_address(), (FidoAddress{2, 5020, 9999, 0}));
  // The day 2024-03-04 comes back month first, as 03-04-24.
  EXPECT_EQ(base.get_date_text(), "03-04-24");
  EXPECT_EQ(base.get_time_text(), "10:00");
  EXPECT_TRUE(base.is_local());
  EXPECT_FALSE(base.is_sent());
  // Each read_stored_line call moves on by one line, so these expectations must stay in stored
  // order. Only the first 20 characters are compared here, up to the space after the address,
  // which leaves the rest of the MSGID line open; the tear line is likewise checked by its first
  // 9.
  EXPECT_EQ(base.read_stored_line().substr(0, 20), "\x01MSGID: 2:5020/9999 ");
  EXPECT_EQ(base.read_stored_line(), "First line");
  EXPECT_EQ(base.read_stored_line(), "Second line");
  EXPECT_EQ(base.read_stored_line().substr(0, 9), "--- Quelp");
  EXPECT_EQ(base.read_stored_line(), " * Origin: Test Node (2:5020/9999)");
  EXPECT_TRUE(base.is_end_of_text());

  run = run_tool(dir_.path(), "--list SQ.ECHO");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("    1  03-04-24 10:00  Area Robot            All                   Loc"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1 message\n"), std::string::npos) << run.out;
  // Here the target is a path to the data file instead of an area name, again in a case that
  // differs from the file on disk. With --no-kludges the MSGID line seen above must vanish while
  // the tear line stays.
  run = run_tool(dir_.path(), "--read host/msgs/Squish.Echo.SQD 1 --no-kludges");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Subject: Rules of the area\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nFirst line\nSecond line\n--- Quelp"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("MSGID"), std::string::npos) << run.out;

  // A second --create never touches the base.
  const std::string before = read_file(stem() + ".sqd");
  run = run_tool(dir_.path(), "--create SQ.ECHO");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "quelp: not made: the Squish base host/msgs/squish.echo has files already (.sqd "
            ".sqi); an existing base is never touched\n");
  EXPECT_EQ(read_file(stem() + ".sqd"), before);
}

// A base of the tossers' own making, its stem in another case than the area list writes
// it, is found whatever the case.
TEST_F(SquishAreaTest, ExistingBaseIsFoundIgnoringCase) {
  // Three spellings could meet here: SQUISH.echo on disk, Squish.Echo in the list, and the
  // lower-case stem that --create would use.
  SquishBase made;
  made.set_base_path(dir_.file("host/msgs/SQUISH.echo"));
  ASSERT_EQ(made.create_base(0, 0), 0);
  const testing::RunResult posted = testing::run_quelp(dir_.path(), "", kMonday);
  EXPECT_EQ(posted.output, "Quelp: working...\nWriting msg to : All\n");
  // Exactly these two files prove that the run posted into the existing base and did not start a
  // second pair under another spelling.
  EXPECT_EQ(testing::list_dir(dir_.file("host/msgs")),
            (std::vector<std::string>{"SQUISH.echo.sqd", "SQUISH.echo.sqi"}));
  SquishBase base;
  base.set_base_path(dir_.file("host/msgs/SQUISH.echo"));
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.count_messages(), 1u);
}

}  // namespace
}  // namespace quelp
