// Where HUSKY_DIR names a build of the husky tools: messages posted through a fidoconfig
// area source land in the bases husky's own reader opens for those tags (netmail, a JAM
// and a *.MSG echo area of the template node). Skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tool_host.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::run_command;
using testing::run_tool;
using testing::TempDir;
using testing::write_file;

TEST(AreaSourcesHuskyTest, PostedMessagesAreReadByHuskysReader) {
  const char* husky = std::getenv("HUSKY_DIR");
  if (husky == nullptr || *husky == '\0') GTEST_SKIP() << "HUSKY_DIR is not set";
  TempDir dir;
  const std::string node = dir.file("node");
  ASSERT_EQ(run_command("cp -R '" + std::string(husky) + "/node' '" + node + "' && chmod -R u+w '" +
                            node + "'",
                        nullptr),
            0);
  struct Posting {
    const char* area;
    const char* subject;
    const char* sender;  // SENDERADDRESS; none: the area's -a address
  };
  const Posting postings[] = {{"NETMAIL", "Netmail through fidoconfig", "2:5020/9999"},
                              {"JAM.ECHO", "JAM echo through fidoconfig", ""},
                              {"msg.echo", "MSG echo through fidoconfig", ""}};
  std::string config = "[General]\nAREAS FIDOCONFIG config\nNUMMSGS 3\n";
  int number = 0;
  for (const Posting& posting : postings) {
    config += "[MESSAGE-" + std::to_string(++number) +
              "]\nSENDDATE 00-00 ALL\nSENDERNAME Test Sysop\nRECNAME Uplink One\n" +
              (*posting.sender != '\0' ? "SENDERADDRESS " + std::string(posting.sender) + "\n"
                                       : std::string()) +
              "RECADDRESS 2:5020/1\nSUBJECT " + posting.subject + "\nAREA " + posting.area +
              "\nORIGIN Quelp test\nMSGTEXT Hello.\n";
  }
  write_file(node + "/QUELP.CFG", config);
  // The template's paths come from HUSKY_NODE; its JAM base is made by the first toss.
  const std::string environment = "HUSKY_NODE='" + node + "'";
  ASSERT_EQ(run_tool(node, "--create JAM.ECHO QUELP.CFG", environment).exit_code, 0);
  const testing::ToolRun run = run_tool(node, "QUELP.CFG /F", environment);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.err, "");
  for (const Posting& posting : postings) {
    SCOPED_TRACE(posting.area);
    std::string dump;
    EXPECT_EQ(
        run_command(std::string(husky) + "/bin/husky-dump '" + node + "' '" + posting.area + "'",
                    &dump),
        0);
    EXPECT_NE(dump.find(std::string("Subj: ") + posting.subject + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("errors=0"), std::string::npos) << dump;
    // The echo areas' -a address (the node's own) where no SENDERADDRESS is given.
    EXPECT_NE(dump.find("MSGID: 2:5020/9999 "), std::string::npos) << dump;
  }
}

}  // namespace
}  // namespace quelp
