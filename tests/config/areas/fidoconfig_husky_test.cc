// The fidoconfig area source against husky's own parser: where HUSKY_DIR names a build of
// the husky tools, the areas read from each fixture are the ones its tparser lists (tag,
// kind, path, class). Skipped without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/areas/area_source_test_util.h"
#include "config/areas/fidoconfig_source.h"
#include "husky_tools.h"
#include "jam/jam_test_util.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::husky_dir;
using testing::run_command;
using testing::ScopedCwd;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::write_file;

// The head every fixture needs for tparser to accept it.
std::string head(const std::string& dir) {
  return "Name Husky Check\nAddress 2:5020/9999\nAddress 2:5020/9998\nLink Uplink\nAka 2:5020/1\n"
         "Inbound " +
         dir + "\nNetmailArea NETMAIL " + dir + "/netmail -b msg\nBadArea BAD " + dir +
         "/bad\nDupeArea DUPE " + dir + "/dupe -b jam\n";
}

// The fixtures: config (and what it includes), written below the node directory, whose
// path replaces "@".
const std::vector<std::map<std::string, std::string>> kFixtures = {
    {{"config",
      "EchoAreaDefaults -b jam -a 2:5020/9998\n"
      "EchoArea ECHO.ONE @/one\n"
      "EchoArea Echo.Two @/two -b squish -d \"a -b msg text\" 2:5020/1\n"
      "LocalArea LOCAL.ONE @/local\n"
      "include areas.inc\n"
      "EchoAreaDefaults\n"
      "EchoArea ECHO.THREE @/three\n"},
     {"areas.inc",
      "# included from config\n"
      "echoarea inc.one @/inc1 -B MSG\n"
      "ECHOAREA INC.PASS passthrough\n"
      "EchoArea INC.PASS2 @/pass2 -pass\n"}},
    {{"config",
      "set Base=@/base\n"
      "ifdef QUELP_HUSKY_CHECK\n"
      "EchoArea ENV.SET [QUELP_HUSKY_CHECK]/env -b msg\n"
      "else\n"
      "EchoArea ENV.UNSET @/unset\n"
      "endif\n"
      "if [base]==@/BASE\n"
      "EchoArea IF.TRUE [BASE]/true \\\n"
      "  -b jam\n"
      "elseif [OS]==UNIX\n"
      "EchoArea ELSEIF.SKIPPED @/skipped\n"
      "endif\n"
      "if [module]==hpt\n"
      "EchoArea MODULE.HPT @/hpt\n"
      "endif\n"
      "set V=Linux-Box\n"
      "if [V]=~box\n"
      "EchoArea MATCH.INVERTED @/inverted\n"
      "endif\n"}},
    {{"config",
      "EchoArea HASH.ONE @/hash1 -b jam # -b msg\n"
      "EchoArea HASH.TWO @/hash#two -b jam\n"
      "CommentChar ;\n"
      "EchoArea SEMI.ONE @/semi1 ; -b jam\n"
      "   ;EchoArea COMMENTED @/commented\n"}},
};

std::string kind_word(BaseKind kind) {
  switch (kind) {
    case BaseKind::kMsgDir:
      return "Msg";
    case BaseKind::kJam:
      return "Jam";
    case BaseKind::kSquish:
      return "Squish";
  }
  return "";
}

std::string class_word(const AreaEntry& area) {
  if (area.is_netmail) return "netmail";
  if (area.refusal == AreaRefusal::kBad) return "bad";
  if (area.refusal == AreaRefusal::kDupe) return "dupe";
  return "echo";
}

// husky-areas prints TAG, kind, path and class; a local area is echo-like to us, and a
// pass-through area has neither kind nor path. Sorted: tparser lists each class apart.
std::vector<std::string> husky_areas_lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream text(output);
  for (std::string line; std::getline(text, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() != 4) return {"unexpected line: " + line};
    if (fields[3] == "local") fields[3] = "echo";
    if (fields[1] == "Passthrough") fields[1] = fields[2] = "-";
    lines.push_back(fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3]);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> our_lines(const AreaSource& source) {
  std::vector<std::string> lines;
  for (const AreaEntry& area : source.areas()) {
    const bool pass = area.refusal == AreaRefusal::kPassthrough;
    lines.push_back(area.tag + " " + (pass ? "-" : kind_word(area.kind)) + " " +
                    (pass ? "-" : area.path) + " " + class_word(area));
  }
  return sorted(lines);
}

std::string replaced(std::string text, const std::string& dir) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, dir);
    at += dir.size();
  }
  return text;
}

TEST(FidoconfigHuskyTest, AreasAreTheOnesTparserSees) {
  const std::string husky = husky_dir();
  if (husky.empty()) GTEST_SKIP() << "HUSKY_DIR names no husky build";
  ScopedEnvironment check("QUELP_HUSKY_CHECK", "/from/env");
  for (size_t i = 0; i < kFixtures.size(); ++i) {
    SCOPED_TRACE("fixture " + std::to_string(i));
    TempDir dir;
    for (const auto& [name, text] : kFixtures[i]) {
      const std::string contents = replaced(text, dir.path());
      write_file(dir.file(name), name == "config" ? head(dir.path()) + contents : contents);
    }
    std::string husky_areas;
    ASSERT_EQ(run_command(husky + "/bin/husky-areas " + dir.path(), &husky_areas), 0);
    const std::vector<std::string> theirs = husky_areas_lines(husky_areas);
    ScopedCwd cwd(dir.path());
    FidoconfigAreaSource source(dir.file("config"));
    ASSERT_EQ(source.load(), std::nullopt);
    const std::vector<std::string> ours = our_lines(source);
    EXPECT_EQ(ours, theirs);
  }
}

// The template node of the husky build, as it is: its paths come from [HUSKY_NODE], set
// from `pwd` when the environment has none.
TEST(FidoconfigHuskyTest, TheTemplateNodeReadsAsTparserReadsIt) {
  const std::string husky = husky_dir();
  if (husky.empty()) GTEST_SKIP() << "HUSKY_DIR names no husky build";
  TempDir dir;
  ASSERT_EQ(run_command("cp -R " + husky + "/node " + dir.file("node") + " && chmod -R u+w " +
                            dir.file("node"),
                        nullptr),
            0);
  std::string husky_areas;
  ASSERT_EQ(run_command(husky + "/bin/husky-areas " + dir.file("node"), &husky_areas), 0);
  ScopedEnvironment no_node("HUSKY_NODE", std::nullopt);
  ScopedCwd cwd(dir.file("node"));
  FidoconfigAreaSource source("config");
  ASSERT_EQ(source.load(), std::nullopt);
  EXPECT_EQ(our_lines(source), husky_areas_lines(husky_areas));
  EXPECT_TRUE(source.notes().empty());
}

}  // namespace
}  // namespace quelp
