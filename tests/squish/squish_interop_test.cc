// The independent check: messages this program writes into a Squish base, read back by
// the husky tools' own reader field by field and exported by their scanner, and the
// husky tosser and this program appending after each other in one base. Runs when
// HUSKY_DIR names a build of the husky tools (see its README); skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "husky_tools.h"
#include "squish_test_util.h"
#include "support/platform.h"

#if defined(QUELP_HAVE_JSON)
#include <nlohmann/json.hpp>
#endif

namespace quelp {
namespace {

using testing::husky_dir;
using testing::shell_quoted;
using testing::SquishPost;
using testing::TempDir;

#if defined(QUELP_HAVE_JSON)

class SquishInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    husky_ = husky_dir();
    if (husky_.empty()) GTEST_SKIP() << "HUSKY_DIR names no build of the husky tools";
    node_ = dir_.file("node");
    copy_ = std::make_unique<testing::HuskyNode>(husky_, node_);
    stem_ = node_ + "/msgbase/squish.echo";
  }

  // Runs one of the husky scripts, the script's name first in the arguments.
  std::string husky(const std::string& arguments) {
    const size_t blank = arguments.find(' ');
    return copy_->run(arguments.substr(0, blank), arguments.substr(blank + 1));
  }

  nlohmann::json dump() {
    const std::string text = husky("husky-dump --json " + shell_quoted(node_) + " SQUISH.ECHO");
    return nlohmann::json::parse(text, nullptr, false);
  }

  // Tosses a packet of echomail into SQUISH.ECHO from the uplink, one message per subject.
  // The packer numbers its MSGIDs from the clock's second: the packets of one second
  // lead with messages into another area, so that no MSGID comes twice into this one.
  void toss(const std::vector<std::string>& subjects) {
    std::string arguments = "mkpkt.py " + shell_quoted(dir_.file("in.pkt"));
    for (int i = 0; i < tossed_; ++i) arguments += " 'MSG.ECHO|Hub Sysop|All|Filler|-'";
    for (const std::string& subject : subjects) {
      arguments += " " + shell_quoted("SQUISH.ECHO|Hub Sysop|All|" + subject + "|-");
      ++tossed_;
    }
    husky(arguments);
    husky("husky-toss " + shell_quoted(node_) + " " + shell_quoted(dir_.file("in.pkt")));
  }

  TempDir dir_;
  std::string husky_;
  std::string node_;
  std::string stem_;
  std::unique_ptr<testing::HuskyNode> copy_;
  int tossed_ = 0;
};

TEST_F(SquishInteropTest, PostedMessagesReadBackFieldByFieldAndAreExported) {
  testing::make_squish_base(stem_);
  SquishPost first;
  first.subject = "First from Quelp";
  first.lines = {"Line one.", "", "Line three with \x8e umlaut."};
  SquishPost second;
  second.to = "Some Body";
  second.from = "A Name Of Thirty-Five Characters!!";
  second.subject = std::string(71, 's');
  second.orig = {2, 5020, 9999, 7};
  second.msgid = "2:5020/9999.7 abcdef01";
  ASSERT_EQ(testing::post_squish(stem_, first), 0);
  ASSERT_EQ(testing::post_squish(stem_, second), 0);

  const nlohmann::json base = dump();
  ASSERT_TRUE(base.is_object());
  EXPECT_EQ(base["num_msg"], 2);
  EXPECT_EQ(base["high_msg"], 2);
  EXPECT_EQ(base["high_water"], 0);
  EXPECT_EQ(base["errors"], 0);
  ASSERT_EQ(base["messages"].size(), 2u);
  const SquishPost* posted[] = {&first, &second};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& m = base["messages"][i];
    const SquishPost& p = *posted[i];
    EXPECT_EQ(m["n"], i + 1);
    EXPECT_EQ(m["uid"], i + 1);
    EXPECT_EQ(m["from"], p.from);
    EXPECT_EQ(m["to"], p.to);
    EXPECT_EQ(m["subj"], p.subject);
    EXPECT_EQ(m["orig"], format_address(p.orig) + (p.orig.point == 0 ? ".0" : ""));
    EXPECT_EQ(m["dest"], format_address(p.dest) + ".0");
    EXPECT_EQ(m["date_written"], "2026-12-24 19:51:10");
    EXPECT_EQ(m["ftsc_date"], "24 Dec 26  19:51:10");
    EXPECT_EQ(m["attr"], kSquishAttrLocal | kSquishAttrUid);
    EXPECT_EQ(m["ctrl"], nlohmann::json::array({"MSGID: " + p.msgid, "PID: Quelp test"}));
    std::string text;
    for (const std::string& line : p.lines) text += line + "\r";
    text += "--- Quelp\r * Origin: Test node (2:5020/9999)\r";
    // The JSON strings are the stored bytes as Latin-1.
    std::string latin1;
    for (unsigned char c : text) {
      if (c < 0x80) {
        latin1 += static_cast<char>(c);
      } else {
        latin1 += static_cast<char>(0xC0 | (c >> 6));
        latin1 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    EXPECT_EQ(m["text"], latin1);
  }

  const std::string scan = husky("husky-scan " + shell_quoted(node_) + " -a '*'");
  EXPECT_NE(scan.find("# exported 2 message(s)"), std::string::npos) << scan;
  EXPECT_NE(scan.find("subj='First from Quelp'"), std::string::npos) << scan;
  // The scanner marks what it exported: Sent and Scanned beside Local and Uid.
  const nlohmann::json after = dump();
  for (const nlohmann::json& m : after["messages"]) {
    EXPECT_EQ(m["attr"], kSquishAttrLocal | kSquishAttrUid | kSquishAttrSent | kSquishAttrScanned);
  }
  // A message posted after the scan is exported by the next one, alone.
  SquishPost third;
  third.subject = "After the scan";
  third.msgid = "2:5020/9999 12345679";
  ASSERT_EQ(testing::post_squish(stem_, third), 0);
  const std::string rescan = husky("husky-scan " + shell_quoted(node_) + " -a '*'");
  EXPECT_NE(rescan.find("# exported 1 message(s)"), std::string::npos) << rescan;
  EXPECT_NE(rescan.find("subj='After the scan'"), std::string::npos) << rescan;
}

TEST_F(SquishInteropTest, NetmailCarriesItsAddressesAndIsPacked) {
  // The template node's netmail area made a Squish base.
  std::string config = testing::read_file(node_ + "/config");
  const std::string msg_netmail = "[HUSKY_NODE]/netmail       -b msg";
  const size_t at = config.find(msg_netmail);
  ASSERT_NE(at, std::string::npos);
  config.replace(at, msg_netmail.size(), "[HUSKY_NODE]/netmail/squish -b Squish");
  testing::write_file(node_ + "/config", config);
  const std::string stem = node_ + "/netmail/squish";
  SquishPost m;
  m.netmail = true;
  m.to = "Hub Sysop";
  m.subject = "Netmail from Quelp";
  m.orig = {2, 5020, 9999, 0};
  m.dest = {2, 5020, 1, 0};
  m.msgid = "2:5020/9999 0000beef";
  SquishPost point = m;
  point.subject = "From a point to a point";
  point.orig.point = 3;
  point.dest.point = 4;
  point.msgid = "2:5020/9999.3 0000bef0";
  testing::make_squish_base(stem);
  ASSERT_EQ(testing::post_squish(stem, m), 0);
  ASSERT_EQ(testing::post_squish(stem, point), 0);
  const std::string text = husky("husky-dump --json " + shell_quoted(node_) + " NETMAIL");
  const nlohmann::json base = nlohmann::json::parse(text, nullptr, false);
  ASSERT_EQ(base["messages"].size(), 2u) << text;
  const nlohmann::json& got = base["messages"][0];
  EXPECT_EQ(got["orig"], "2:5020/9999.0");
  EXPECT_EQ(got["dest"], "2:5020/1.0");
  EXPECT_EQ(got["attr"],
            kSquishAttrPrivate | kSquishAttrKillSent | kSquishAttrLocal | kSquishAttrUid);
  EXPECT_EQ(got["ctrl"], nlohmann::json::array({"MSGID: 2:5020/9999 0000beef", "PID: Quelp test",
                                                "INTL 2:5020/1 2:5020/9999"}));
  EXPECT_EQ(got["text"], "Hello there.\r--- Quelp\r");
  const nlohmann::json& to_point = base["messages"][1];
  EXPECT_EQ(to_point["orig"], "2:5020/9999.3");
  EXPECT_EQ(to_point["dest"], "2:5020/1.4");
  EXPECT_EQ(to_point["ctrl"],
            nlohmann::json::array({"MSGID: 2:5020/9999.3 0000bef0", "PID: Quelp test", "FMPT 3",
                                   "TOPT 4", "INTL 2:5020/1 2:5020/9999"}));

  // The scanner packs the netmail to the uplink.
  const std::string scan = husky("husky-scan " + shell_quoted(node_) + " -a '*'");
  EXPECT_NE(scan.find("subj='Netmail from Quelp' attr=Private"), std::string::npos) << scan;
  EXPECT_NE(scan.find("NETMAIL      5020/9999 -> 5020/1"), std::string::npos) << scan;
}

TEST_F(SquishInteropTest, TosserAndThisProgramAppendAfterEachOther) {
  toss({"Tossed one", "Tossed two"});
  SquishPost mine;
  mine.subject = "Quelp after hpt";
  ASSERT_EQ(testing::post_squish(stem_, mine), 0);
  toss({"Tossed three"});
  mine.subject = "Quelp after hpt again";
  mine.msgid = "2:5020/9999 1234567a";
  ASSERT_EQ(testing::post_squish(stem_, mine), 0);

  const nlohmann::json base = dump();
  EXPECT_EQ(base["errors"], 0);
  ASSERT_EQ(base["messages"].size(), 5u);
  const char* subjects[] = {"Tossed one", "Tossed two", "Quelp after hpt", "Tossed three",
                            "Quelp after hpt again"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(base["messages"][i]["subj"], subjects[i]);
    EXPECT_EQ(base["messages"][i]["uid"], i + 1);
  }
  // This program reads what the tosser wrote, the PATH line in the text after SEEN-BY.
  const std::vector<std::string> read = testing::read_all_messages(stem_);
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].substr(0, read[0].find('|')), "Tossed one");
  EXPECT_NE(read[0].find("SEEN-BY: 5020/1\n\x01PATH: 5020/1\n"), std::string::npos) << read[0];
  EXPECT_EQ(read[0].rfind("Tossed one|All|\x01MSGID: 2:5020/1 ", 0), 0u) << read[0];
  EXPECT_EQ(read[4].substr(0, read[4].find('|')), "Quelp after hpt again");
}

// The tosser and this program writing into one base at the same time, each waiting for
// the other's lock: nothing lost, nothing twice. This program posts from before the toss
// starts until it has ended.
TEST_F(SquishInteropTest, TosserAndThisProgramAtTheSameTime) {
  constexpr int kTossed = 300;
  constexpr int kMostPosted = 5000;
  testing::make_squish_base(stem_);
  std::string arguments = "mkpkt.py " + shell_quoted(dir_.file("big.pkt"));
  for (int i = 0; i < kTossed; ++i) {
    arguments += " 'SQUISH.ECHO|Hub Sysop|All|Tossed " + std::to_string(i) + "|-'";
  }
  husky(arguments);
  const std::string stop = dir_.file("stop");
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    retry_count = 20000;
    retry_delay_ms = 1;
    int failures = 0;
    for (int i = 0; i < kMostPosted && !testing::path_exists(stop); ++i) {
      SquishPost m;
      m.subject = "Posted " + std::to_string(i);
      m.msgid = "2:5020/9999 " + std::to_string(20000000 + i);
      failures += testing::post_squish(stem_, m) != 0;
    }
    _exit(failures == 0 ? 0 : 1);
  }
  husky("husky-toss " + shell_quoted(node_) + " " + shell_quoted(dir_.file("big.pkt")));
  testing::write_file(stop, "");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const nlohmann::json base = dump();
  EXPECT_EQ(base["errors"], 0);
  std::set<std::string> subjects;
  int uid = 0;
  int tossed = 0;
  int posted = 0;
  for (const nlohmann::json& m : base["messages"]) {
    EXPECT_EQ(m["uid"], ++uid);
    const std::string subject = m["subj"].get<std::string>();
    EXPECT_TRUE(subjects.insert(subject).second) << subject;
    (subject.starts_with("Tossed ") ? tossed : posted)++;
  }
  EXPECT_EQ(tossed, kTossed);
  // The posts are numbered without a gap: none of them lost.
  for (int i = 0; i < posted; ++i) EXPECT_TRUE(subjects.count("Posted " + std::to_string(i))) << i;
  EXPECT_EQ(testing::read_all_messages(stem_).size(), static_cast<size_t>(kTossed + posted));
}

// A save killed before any of its writes: husky's reader still reads every earlier
// message without an error, and the tosser and this program go on appending.
TEST_F(SquishInteropTest, KilledSavesLeaveABaseTheTosserReadsAndAppendsTo) {
  testing::make_squish_base(stem_);
  SquishPost first;
  first.subject = "Before";
  ASSERT_EQ(testing::post_squish(stem_, first), 0);
  const std::string pristine = dir_.file("pristine");
  std::string ignored;
  ASSERT_EQ(
      testing::run_command("cp -a " + shell_quoted(node_) + " " + shell_quoted(pristine), &ignored),
      0);
  const int writes = testing::writes_of([&] { return testing::post_squish(stem_, first); });
  ASSERT_GT(writes, 0);
  for (int kill_at = 1; kill_at <= writes; ++kill_at) {
    SCOPED_TRACE("killed before write " + std::to_string(kill_at));
    ASSERT_EQ(testing::run_command("rm -rf " + shell_quoted(node_) + " && cp -a " +
                                       shell_quoted(pristine) + " " + shell_quoted(node_),
                                   &ignored),
              0);
    SquishPost killed;
    killed.subject = "Killed";
    const int status =
        testing::killed_at_write(kill_at, [&] { return testing::post_squish(stem_, killed); });
    ASSERT_TRUE(WIFSIGNALED(status));
    nlohmann::json base = dump();
    EXPECT_EQ(base["errors"], 0);
    ASSERT_EQ(base["messages"].size(), 1u);
    EXPECT_EQ(base["messages"][0]["subj"], "Before");
    toss({"Tossed after the kill"});
    SquishPost next;
    next.subject = "Posted after the toss";
    next.msgid = "2:5020/9999 " + std::to_string(10000000 + kill_at);
    ASSERT_EQ(testing::post_squish(stem_, next), 0);
    base = dump();
    EXPECT_EQ(base["errors"], 0);
    ASSERT_EQ(base["messages"].size(), 3u);
    EXPECT_EQ(base["messages"][1]["subj"], "Tossed after the kill");
    EXPECT_EQ(base["messages"][2]["subj"], "Posted after the toss");
    EXPECT_EQ(base["messages"][2]["uid"], 3);
  }
}

#else

TEST(SquishInteropTest, NeedsJson) {
  GTEST_SKIP() << "built without nlohmann-json";
}

#endif

}  // namespace
}  // namespace quelp
