// The run and the tools with AREAS: a husky node's fidoconfig, a crashmail node's prefs
// and an AREAS.BBS, on the binary. Messages go into the areas those files define, netmail
// into the source's netmail area in its kind, with the area's own address where the
// message names none; the faults of the source stop the run at their FILE:LINE.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jam/jam_base.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::list_dir;
using testing::run_tool;
using testing::TempDir;
using testing::ToolRun;
using testing::write_file;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Returns void because the fatal ASSERT_EQ needs it. A failed assertion leaves only this helper,
// so the calling test or SetUp goes on without the base.
void make_jam_base(const std::string& stem) {
  JamBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.create_base(0, 0), 0);
}

// A message section; `extra` adds key lines.
std::string message(int number, const std::string& area, const std::string& subject,
                    const std::string& extra = "SENDERADDRESS 2:280/5555\n") {
  // `extra` replaces the default SENDERADDRESS line, it does not add to it: both "" and "FLAGS
  // KFS\n" give a message without a sender address. It must end with a newline, because RECNAME
  // follows it directly.
  return "[MESSAGE-" + std::to_string(number) + "]\nSENDDATE 00-00 ALL\nSENDERNAME Sysop\n" +
         extra + "RECNAME Hub\nRECADDRESS 2:280/1\nSUBJECT " + subject + "\nAREA " + area +
         "\nORIGIN Test BBS\nMSGTEXT Hello.\n";
}

// Each test gets a new fixture and so its own temporary node. SetUp writes the tosser's files,
// configure() the QUELP.CFG that points at them, and run() starts the tool in that directory, so
// configure() has to come before run(). A test may overwrite any of these files between the two.
class AreaSourcesRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These directories are the *.MSG bases and start empty, which lets the tests count one file
    // after one post. The bad area's fido/bad is not made.
    for (const char* dir : {"fido/netmail", "fido/msg.echo", "fido/local"}) {
      std::filesystem::create_directories(dir_.file(dir));
    }
    // The JAM base has to exist before a run posts to JAM.ECHO; the stem matches the path in
    // areas.inc below.
    make_jam_base(dir_.file("fido/jam.echo"));
    // FIDO holds the absolute path of this test's directory, so it is put in at run time. NETMAIL
    // and BAD are defined here, the other areas in the included file.
    write_file(dir_.file("config"),
               "# fidoconfig\n"
               "set FIDO=" +
                   dir_.file("fido") +
                   "\n"
                   "Address 2:280/5555\n"
                   "NetmailArea NETMAIL [FIDO]/netmail -b msg\n"
                   "BadArea BAD [FIDO]/bad -b msg\n"
                   "include areas.inc\n");
    // The order of these lines counts: tests expect JAM.ECHO at areas.inc:1 and PASS.ECHO at
    // areas.inc:3, so a new area belongs at the end. [fido] in lower case has to resolve like
    // [FIDO].
    write_file(dir_.file("areas.inc"),
               "EchoArea JAM.ECHO [fido]/jam.echo -b Jam -a 2:280/5555.7 2:280/1\n"
               "EchoArea MSG.ECHO [FIDO]/msg.echo -b msg 2:280/1\n"
               "EchoArea PASS.ECHO passthrough 2:280/1\n"
               "LocalArea LOCAL [FIDO]/local -b msg\n");
  }
  // `count` becomes NUMMSGS and is not derived from `messages`, so the caller keeps the two in
  // step. Each call replaces the whole QUELP.CFG.
  void configure(const std::string& messages, int count,
                 const std::string& areas = "AREAS FIDOCONFIG config\n") {
    // TMPATH and TMBBS are not needed with a tosser's configuration.
    write_file(dir_.file("QUELP.CFG"),
               "[General]\n" + areas + "NUMMSGS " + std::to_string(count) + "\n" + messages);
  }
  ToolRun run(const std::string& arguments) { return run_tool(dir_.path(), arguments); }
  TempDir dir_;
};

TEST_F(AreaSourcesRunTest, PostsIntoTheFidoconfigsAreasAndNetmail) {
  // Five messages cover one area of each kind. The second names its area in lower case and gives
  // no SENDERADDRESS.
  configure(message(1, "NETMAIL", "Netmail") + message(2, "jam.echo", "Into JAM", "") +
                message(3, "MSG.ECHO", "Into MSG") + message(4, "PASS.ECHO", "Nowhere") +
                message(5, "BAD", "Never"),
            5);
  const ToolRun posted = run("QUELP.CFG /F");
  EXPECT_EQ(posted.exit_code, 0) << posted.err;
  // Messages 1 to 3 are announced here; 4 and 5 appear only on standard error, and skipping them
  // leaves the exit code at 0.
  EXPECT_EQ(
      posted.out,
      "Quelp: working...\nWriting msg to : Hub\nWriting msg to : Hub\nWriting msg to : Hub\n");
  EXPECT_EQ(posted.err,
            "Area PASS.ECHO is a pass-through area, message skipped\n"
            "Area BAD is the tosser's bad area, message skipped\n");
  EXPECT_EQ(list_dir(dir_.file("fido/netmail")).size(), 1u);
  EXPECT_EQ(list_dir(dir_.file("fido/msg.echo")).size(), 1u);
  // Without SENDERADDRESS the JAM area's own address (-a) is the sender's.
  const ToolRun read = run("--read JAM.ECHO 1 QUELP.CFG");
  EXPECT_EQ(read.exit_code, 0) << read.err;
  EXPECT_TRUE(contains(read.out, "MSGID: 2:280/5555.7 ")) << read.out;
  EXPECT_TRUE(contains(read.out, " * Origin: Test BBS (2:280/5555.7)")) << read.out;
}

TEST_F(AreaSourcesRunTest, TheDryRunShowsTheAreasAddressAndWhereItIsDefined) {
  // The area is typed as jam.echo, while the preview must show the source's spelling, JAM.ECHO,
  // with the line that defines it.
  configure(message(1, "jam.echo", "J", "") + message(2, "PASS.ECHO", "P"), 2);
  const ToolRun preview = run("--dry-run QUELP.CFG");
  EXPECT_TRUE(contains(preview.out,
                       "  from:     2:280/5555.7, the area's own address (no "
                       "SENDERADDRESS)\n  area:     JAM.ECHO (areas.inc:1)\n"))
      << preview.out;
  EXPECT_TRUE(contains(preview.out,
                       "[MESSAGE-2] due, but cannot be posted: the area is a "
                       "pass-through area\n"))
      << preview.out;
}

TEST_F(AreaSourcesRunTest, SenderAddressWinsOverTheAreasOwn) {
  configure(message(1, "JAM.ECHO", "Mine", "SENDERADDRESS 2:280/5555.3\n"), 1);
  // Fatal on failure, since the read below needs the posted message.
  ASSERT_EQ(run("QUELP.CFG /F").exit_code, 0);
  const ToolRun read = run("--read JAM.ECHO 1 QUELP.CFG");
  EXPECT_TRUE(contains(read.out, "MSGID: 2:280/5555.3 ")) << read.out;
}

TEST_F(AreaSourcesRunTest, NetmailIntoACrashmailJamNetmailArea) {
  // A JAM base of its own, since SetUp makes the netmail area a *.MSG directory.
  make_jam_base(dir_.file("fido/net"));
  write_file(dir_.file("crashmail.prefs"),
             "; crashmail\nNETMAIL \"NETMAIL\" 2:280/5555.0 JAM \"" + dir_.file("fido/net") +
                 "\"\nAREA \"DEFAULT\" 2:280/5555.0 JAM \"fido/%a\"\n");
  // The FLAGS line takes the place of SENDERADDRESS, so the sender has to come from the NETMAIL
  // line of the prefs.
  configure(message(1, "NETMAIL", "To the hub", "FLAGS KFS\n"), 1,
            "AREAS CRASHMAIL crashmail.prefs\n");
  const ToolRun posted = run("QUELP.CFG /F");
  EXPECT_EQ(posted.exit_code, 0) << posted.err;
  const ToolRun read = run("--read NETMAIL 1 QUELP.CFG");
  EXPECT_EQ(read.exit_code, 0) << read.err;
  // Sent from the netmail area's aka, to the recipient's address, private and kill/sent.
  EXPECT_TRUE(contains(read.out, "2:280/5555")) << read.out;
  EXPECT_TRUE(contains(read.out, "2:280/1")) << read.out;
  EXPECT_TRUE(contains(read.out, "Pvt")) << read.out;
  EXPECT_TRUE(contains(read.out, "FLAGS KFS")) << read.out;
}

TEST_F(AreaSourcesRunTest, AreasBbsPrefixesGiveTheKind) {
  // The "!" marks the JAM base; the path without a prefix is a *.MSG directory. One message to
  // each shows that both kinds were told apart.
  write_file(dir_.file("areas.bbs"), "Test BBS\n!" + dir_.file("fido/jam.echo") +
                                         " JAM.ECHO 2:280/1\n" + dir_.file("fido/msg.echo") +
                                         " MSG.ECHO\n");
  configure(message(1, "JAM.ECHO", "J") + message(2, "msg.echo", "M"), 2,
            "AREAS AREASBBS areas.bbs\n");
  EXPECT_EQ(run("QUELP.CFG /F").exit_code, 0);
  EXPECT_EQ(list_dir(dir_.file("fido/msg.echo")).size(), 1u);
  EXPECT_TRUE(contains(run("--list JAM.ECHO QUELP.CFG").out, "1 message"));
}

TEST_F(AreaSourcesRunTest, AFaultOfTheSourceStopsTheRunAtItsLine) {
  // The include in config still succeeds; the one nested in areas.inc fails, so the fault must be
  // placed at areas.inc:1 and not in config.
  write_file(dir_.file("areas.inc"), "include missing.inc\n");
  configure(message(1, "MSG.ECHO", "M"), 1);
  const ToolRun stopped = run("QUELP.CFG /F");
  EXPECT_EQ(stopped.exit_code, 2);
  EXPECT_TRUE(contains(stopped.err,
                       "Fatal error 2 (file not found) reading included file missing.inc at "
                       "areas.inc:1\n"))
      << stopped.err;
  // The check names the line of the tosser's file.
  const ToolRun checked = run("--check QUELP.CFG");
  // The check reports the same fault with exit code 1, where the run stopped with 2.
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_TRUE(contains(checked.out,
                       "areas.inc:1: error: reading included file missing.inc; a "
                       "run stops with"))
      << checked.out;
}

TEST_F(AreaSourcesRunTest, AnUnknownFormatStopsTheRun) {
  // No golded.cfg is written: the expected message is about the format's name, not about a file
  // that cannot be found.
  configure(message(1, "MSG.ECHO", "M"), 1, "AREAS GOLDED golded.cfg\n");
  const ToolRun stopped = run("QUELP.CFG /F");
  EXPECT_EQ(stopped.exit_code, 13);
  EXPECT_TRUE(contains(stopped.err, "AREAS names no known format: GOLDED")) << stopped.err;
}

TEST_F(AreaSourcesRunTest, AreasListsWhatTheRunSees) {
  configure("", 0);
  const ToolRun listed = run("--areas QUELP.CFG");
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  const std::string fido = dir_.file("fido");
  // Two areas from config and four from areas.inc make six; the bad and the pass-through area are
  // counted although nothing is posted to them.
  EXPECT_TRUE(contains(listed.out, "Areas of FIDOCONFIG config: 6 areas\n")) << listed.out;
  EXPECT_TRUE(contains(listed.out, "NETMAIL    netmail directory  " + fido + "/netmail"))
      << listed.out;
  // The address is the -a value of JAM.ECHO, which tells its row from the others.
  EXPECT_TRUE(contains(listed.out, "2:280/5555.7  areas.inc:1  exists, writable\n")) << listed.out;
  EXPECT_TRUE(contains(listed.out, "the tosser's bad area: never posted to\n")) << listed.out;
  EXPECT_TRUE(contains(listed.out, "areas.inc:3  no base: never posted to\n")) << listed.out;
  // The check tells the refused areas and the area addresses too.
  configure(message(1, "PASS.ECHO", "P"), 1);
  const ToolRun checked = run("--check QUELP.CFG");
  EXPECT_TRUE(contains(checked.out, "AREA \"PASS.ECHO\" is a pass-through area (areas.inc:3)"))
      << checked.out;
}

}  // namespace
}  // namespace quelp
