// The run on the binary checked by the husky tools: a *.MSG, a JAM and a Squish area of
// husky's template node named in the area list, made by --create and posted into by one
// run; husky's reader reads each message back field by field, and a plain scan of
// husky's, led by the tosser's list the run appended to, exports all three. Runs when
// HUSKY_DIR names a build of the husky tools; skipped otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "husky_tools.h"
#include "quelp_runner.h"
#include "tool_host.h"

#if defined(QUELP_HAVE_JSON)
#include <nlohmann/json.hpp>
#endif

namespace quelp {
namespace {

using testing::shell_quoted;

#if defined(QUELP_HAVE_JSON)

TEST(HuskyInteropTest, EachKindReadBackByTheReaderAndExportedByTheScanner) {
  const std::string husky = testing::husky_dir();
  if (husky.empty()) GTEST_SKIP() << "HUSKY_DIR names no build of the husky tools";
  testing::TempDir dir;
  const testing::HuskyNode node(husky, dir.file("node"));
  const char* const areas[] = {"SQUISH.ECHO", "JAM.ECHO", "MSG.ECHO"};
  testing::write_file(node.path() + "/TM.BBS",
                      "msgbase/squish.echo SQUISH.ECHO Squish\nmsgbase/jam.echo JAM.ECHO JAM\n"
                      "msgbase/msg.echo MSG.ECHO MSG\n");
  std::string config =
      "[General]\nTMPATH ./\nTMBBS TM.BBS\nNUMMSGS 3\nECHOTOSSLOG log/echotoss.log\n"
      "TZUTC YES\nCHRS CP437 2\nPID YES\n";
  for (int i = 0; i < 3; ++i) {
    config += "[MESSAGE-" + std::to_string(i + 1) +
              "]\nSENDDATE 00-00 ALL\nSENDERNAME Node Robot\nSENDERADDRESS 2:5020/9999\n"
              "RECNAME All\nSUBJECT Rules of " +
              areas[i] + "\nMSGTEXT First line\nMSGTEXT Second line\nAREA " + areas[i] +
              "\nORIGIN Husky Test Node\n";
  }
  testing::write_file(node.path() + "/QUELP.CFG", config);
  for (const char* area : {"SQUISH.ECHO", "JAM.ECHO"}) {
    const testing::ToolRun made = testing::run_tool(node.path(), std::string("--create ") + area);
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  const testing::RunResult run = testing::run_quelp(node.path(), "/F", "2026-12-24 19:51:10");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(testing::read_file(node.path() + "/log/echotoss.log"),
            "SQUISH.ECHO\nJAM.ECHO\nMSG.ECHO\n");

  for (const char* area : areas) {
    SCOPED_TRACE(area);
    const std::string text = node.on_node("husky-dump", std::string("--json ") + area);
    const nlohmann::json base = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(base.is_object()) << text;
    EXPECT_EQ(base["errors"], 0);
    ASSERT_EQ(base["messages"].size(), 1u);
    const nlohmann::json& m = base["messages"][0];
    EXPECT_EQ(m["from"], "Node Robot");
    EXPECT_EQ(m["to"], "All");
    EXPECT_EQ(m["subj"], std::string("Rules of ") + area);
    // husky's reader gives a JAM base's echomail addresses otherwise (its README).
    if (std::string(area) != "JAM.ECHO") {
      EXPECT_EQ(m["orig"], "2:5020/9999.0");
    }
    EXPECT_EQ(m["ftsc_date"].get<std::string>().substr(0, 11), "24 Dec 26  ");
    EXPECT_NE(m["attr_names"].get<std::string>().find("Local"), std::string::npos);
    ASSERT_EQ(m["ctrl"].size(), 4u) << m["ctrl"];
    EXPECT_EQ(m["ctrl"][0].get<std::string>().substr(0, 19), "MSGID: 2:5020/9999 ");
    EXPECT_EQ(m["ctrl"][1], "TZUTC: 0000");
    EXPECT_EQ(m["ctrl"][2], "CHRS: CP437 2");
    EXPECT_EQ(m["ctrl"][3].get<std::string>().substr(0, 11), "PID: Quelp ");
    const std::string body = m["text"].get<std::string>();
    EXPECT_EQ(body.substr(0, 32), "First line\rSecond line\r--- Quelp");
    EXPECT_EQ(body.substr(body.size() - 42), "\r * Origin: Husky Test Node (2:5020/9999)\r");
  }

  // A plain scan looks at the areas of the tosser's list the run appended to.
  const std::string scan = node.on_node("husky-scan");
  EXPECT_NE(scan.find("EchoTossLogFile found -> Scanning only listed areas"), std::string::npos)
      << scan;
  EXPECT_NE(scan.find("# exported 3 message(s)"), std::string::npos) << scan;
  for (const char* area : areas) {
    EXPECT_NE(scan.find(std::string("subj='Rules of ") + area + "'"), std::string::npos) << scan;
  }
}

#else

TEST(HuskyInteropTest, NeedsJson) {
  GTEST_SKIP() << "built without nlohmann-json";
}

#endif

}  // namespace
}  // namespace quelp
