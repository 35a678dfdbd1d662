// Where HUSKY_DIR names a build of the husky tools: messages posted through a fidoconfig
// area source land in the bases husky's own reader opens for those tags (netmail and a
// Squish, a JAM and a *.MSG echo area of the template node; netmail in a Squish netmail
// area too). Skipped without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "husky_tools.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::husky_dir;
using testing::HuskyNode;
using testing::read_file;
using testing::run_tool;
using testing::TempDir;
using testing::write_file;

struct Posting {
  const char* area;
  const char* subject;
  const char* sender;  // SENDERADDRESS; empty: the area's -a address
};

// A configuration posting one message into each area, reading the node's fidoconfig.
std::string configuration(const std::vector<Posting>& postings) {
  std::string config =
      "[General]\nAREAS FIDOCONFIG config\nNUMMSGS " + std::to_string(postings.size()) + "\n";
  int number = 0;
  for (const Posting& posting : postings) {
    config += "[MESSAGE-" + std::to_string(++number) +
              "]\nSENDDATE 00-00 ALL\nSENDERNAME Test Sysop\nRECNAME Uplink One\n" +
              (*posting.sender != '\0' ? "SENDERADDRESS " + std::string(posting.sender) + "\n"
                                       : std::string()) +
              "RECADDRESS 2:5020/1\nSUBJECT " + posting.subject + "\nAREA " + posting.area +
              "\nORIGIN Quelp test\nMSGTEXT Hello.\n";
  }
  return config;
}

// Makes the bases the template's first toss would make, posts, and gives husky's reading
// of each area.
std::vector<std::string> post_and_dump(const HuskyNode& node, const std::vector<Posting>& postings,
                                       const std::vector<std::string>& to_create) {
  write_file(node.path() + "/QUELP.CFG", configuration(postings));
  // The template's paths come from HUSKY_NODE.
  const std::string environment = "HUSKY_NODE='" + node.path() + "'";
  for (const std::string& tag : to_create) {
    EXPECT_EQ(run_tool(node.path(), "--create " + tag + " QUELP.CFG", environment).exit_code, 0);
  }
  const testing::ToolRun run = run_tool(node.path(), "QUELP.CFG /F", environment);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> dumps;
  for (const Posting& posting : postings) {
    dumps.push_back(node.on_node("husky-dump", testing::shell_quoted(posting.area)));
  }
  return dumps;
}

TEST(AreaSourcesHuskyTest, PostedMessagesAreReadByHuskysReader) {
  const std::string husky = husky_dir();
  if (husky.empty()) GTEST_SKIP() << "HUSKY_DIR names no husky build";
  TempDir dir;
  HuskyNode node(husky, dir.file("node"));
  const std::vector<Posting> postings = {{"NETMAIL", "Netmail through fidoconfig", "2:5020/9999"},
                                         {"squish.echo", "Squish echo through fidoconfig", ""},
                                         {"JAM.ECHO", "JAM echo through fidoconfig", ""},
                                         {"msg.echo", "MSG echo through fidoconfig", ""}};
  const std::vector<std::string> dumps = post_and_dump(node, postings, {"SQUISH.ECHO", "JAM.ECHO"});
  for (size_t i = 0; i < postings.size(); ++i) {
    SCOPED_TRACE(postings[i].area);
    EXPECT_NE(dumps[i].find(std::string("Subj: ") + postings[i].subject + "\n"), std::string::npos)
        << dumps[i];
    EXPECT_NE(dumps[i].find("errors=0"), std::string::npos) << dumps[i];
    // The echo areas' -a address (the node's own) where no SENDERADDRESS is given.
    EXPECT_NE(dumps[i].find("MSGID: 2:5020/9999 "), std::string::npos) << dumps[i];
  }
}

TEST(AreaSourcesHuskyTest, NetmailIntoASquishNetmailArea) {
  const std::string husky = husky_dir();
  if (husky.empty()) GTEST_SKIP() << "HUSKY_DIR names no husky build";
  TempDir dir;
  HuskyNode node(husky, dir.file("node"));
  // The template's netmail area kept as a Squish base instead of a *.MSG directory.
  std::string config = read_file(node.path() + "/config");
  const std::string msg_netmail = "[HUSKY_NODE]/netmail       -b msg";
  ASSERT_NE(config.find(msg_netmail), std::string::npos);
  config.replace(config.find(msg_netmail), msg_netmail.size(),
                 "[HUSKY_NODE]/msgbase/netmail -b Squish");
  write_file(node.path() + "/config", config);
  const std::vector<std::string> dumps =
      post_and_dump(node, {{"NETMAIL", "Netmail in Squish", "2:5020/9999"}}, {"NETMAIL"});
  // Read as netmail: private, local, from the node to the uplink.
  EXPECT_NE(dumps[0].find("(Squish, netmail)"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("Subj: Netmail in Squish\n"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("From: Test Sysop (2:5020/9999.0)"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("To:   Uplink One (2:5020/1.0)"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("Pvt"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("INTL 2:5020/1 2:5020/9999"), std::string::npos) << dumps[0];
  // husky's scanner packs it for the uplink.
  const std::string scan = node.on_node("husky-scan", "-a '*'");
  EXPECT_NE(scan.find("from='Test Sysop' to='Uplink One' subj='Netmail in Squish' attr=Private"),
            std::string::npos)
      << scan;
}

}  // namespace
}  // namespace quelp
