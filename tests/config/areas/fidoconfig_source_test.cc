// The fidoconfig area source: the areas husky's parser sees in real-looking files, with
// includes, variables, conditionals, comment characters, area defaults, case, and the
// faults that stop the reading.
#include "config/areas/fidoconfig_source.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/areas/area_source_test_util.h"
#include "jam/jam_test_util.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::areas_text;
using testing::fault_text;
using testing::notes_text;
using testing::ScopedCwd;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::write_file;

// Loads small sets of fidoconfig files and compares the areas, notes and fault with expected text.
// For each Case the parameterized test writes the files to a temporary directory, sets the
// environment, makes that directory the current one and loads "config". Where a fault is expected,
// only the fault is compared. The plain tests at the end cover lookups by tag and by a message's
// area, a failed load that is repeated, and the default path. The members from fault on have
// defaults, so a plain case can stop after its areas.
struct Case {
  const char* name;
  std::map<std::string, std::string> files;  // "config" is read; others may be included
  // In the order read, as area_text writes them, with the place where the area was defined. A
  // pass-through area shows "-" for its path, as in "P1 squish - pass config:7".
  std::vector<std::string> areas;
  // Empty when the load must succeed, otherwise code, text, path and place, as in "2 reading
  // included file nosuch.inc @config:5".
  std::string fault = "";
  // Compared in order, which is not always line order: among the skipped lines the note of
  // config:13 comes before that of config:7.
  std::vector<std::string> notes = {};
  // Set before the load. A nullopt removes the variable, so that one set on the machine cannot
  // change the result.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment = {};
};

// Three lines long, so a case's own text starts at config:4; a line more would move every expected
// config place. Included files go without it and count from 1. Its two addresses give -a something
// to choose from. It has to stay above kCases, whose initializers use it.
const std::string kHead =
    "Name Test Node\n"
    "Address 2:5020/9999\n"
    "Address 2:5020/9998\n";

const Case kCases[] = {
    {"a husky node with an included area file",
     {{"config", kHead + "NetmailArea   NETMAIL  /fido/netmail  -b msg\n"
                         "BadArea       BAD      /fido/bad      -b msg\n"
                         "DupeArea      DUPE     /fido/dupe     -b msg\n"
                         "EchoArea SQUISH.ECHO /fido/squish.echo -b Squish -a 2:5020/9999 "
                         "-dupeCheck move -dupeHistory 7 2:5020/1\n"
                         "include areas.inc\n"},
      {"areas.inc",
       "# area file\n"
       "EchoArea JAM.ECHO /fido/jam.echo -b Jam -a 2:5020/9999 2:5020/1\n"
       "EchoArea MSG.ECHO /fido/msg.echo -b msg 2:5020/1\n"}},
     {"NETMAIL msg /fido/netmail netmail config:4", "BAD msg /fido/bad bad config:5",
      "DUPE msg /fido/dupe dupe config:6",
      "SQUISH.ECHO squish /fido/squish.echo @2:5020/9999 config:7",
      "JAM.ECHO jam /fido/jam.echo @2:5020/9999 areas.inc:2",
      "MSG.ECHO msg /fido/msg.echo areas.inc:3"}},
    {"defaults: Squish without any, then the last EchoAreaDefaults line or Msg",
     {{"config", kHead + "BadArea BAD /f/bad\n"
                         "EchoArea A1 /f/a1\n"
                         "EchoAreaDefaults -b jam\n"
                         "DupeArea DUPE /f/dupe\n"
                         "EchoArea A2 /f/a2\n"
                         "LocalArea L1 /f/l1\n"
                         "NetmailArea N1 /f/n1\n"
                         "EchoAreaDefaults -a 2:5020/9998\n"
                         "EchoArea A3 /f/a3\n"
                         "EchoArea A4 /f/a4 -b squish\n"
                         "EchoAreaDefaults\n"
                         "EchoArea A5 /f/a5\n"
                         "EchoAreaDefaults off\n"
                         "EchoArea A6 /f/a6\n"}},
     {"BAD squish /f/bad bad config:4", "A1 squish /f/a1 config:5",
      "DUPE jam /f/dupe dupe config:7", "A2 jam /f/a2 config:8", "L1 squish /f/l1 config:9",
      "N1 squish /f/n1 netmail config:10", "A3 msg /f/a3 @2:5020/9998 config:12",
      "A4 squish /f/a4 @2:5020/9998 config:13", "A5 msg /f/a5 config:15",
      "A6 msg /f/a6 config:17"}},
    {"pass-through areas, case of keywords and options, quoting, the last -b",
     {{"config", kHead + "echoarea lower.tag /f/Mixed.Case -B JAM -A 2:5020/9998\n"
                         "ECHOAREA B1 /f/b1 -d \"a -b jam description\" -b msg\n"
                         "EchoArea B2 /f/b2 -b jam -b squish\n"
                         "EchoArea P1 passthrough\n"
                         "EchoArea P2 /f/p2 -pass\n"
                         "EchoArea P3 PassThrough -b jam\n"
                         "  EchoArea\tB3\t/f/b3\t-b\tjam\n"
                         "EchoArea \"B4\" /f/b4\n"
                         "EchoArea B5 relative/b5 -b msg\n"}},
     {"lower.tag jam /f/Mixed.Case @2:5020/9998 config:4", "B1 msg /f/b1 config:5",
      "B2 squish /f/b2 config:6", "P1 squish - pass config:7", "P2 squish - pass config:8",
      "P3 jam - pass config:9", "B3 jam /f/b3 config:10", "B4 squish /f/b4 config:11",
      "B5 msg relative/b5 config:12"}},
    {"comments and CommentChar, which holds on after an include",
     {{"config", kHead + "#EchoArea C0 /f/c0\n"
                         "   # EchoArea C00 /f/c00\n"
                         "EchoArea C01 /f/c01 -b jam #\n"
                         "EchoArea C02 /f/c02#x -b jam # -b msg\n"
                         "include cc.inc\n"
                         "EchoArea C1 /f/c1 ; -b jam\n"
                         "   ;EchoArea C3 /f/c3\n"
                         "#EchoArea C4 /f/c4\n"
                         "EchoArea C5 /f/c5 -b jam ;\n"
                         "EchoArea C6 /f/c6 # -b jam\n"},
      {"cc.inc", "commentchar ;\nEchoArea I1 /f/i1 ; -b jam\n"}},
     {"C01 jam /f/c01 config:6", "C02 jam /f/c02#x config:7", "I1 squish /f/i1 cc.inc:2",
      "C1 squish /f/c1 config:9", "C5 jam /f/c5 config:12", "C6 jam /f/c6 config:13"}},
    {"variables: set ignores case, the environment keeps it, set wins over it",
     {{"config", kHead + "set base=/f/b\n"
                         "Set Other = x y\n"
                         "EchoArea S1 [Base]/s1\n"
                         "EchoArea S2 [QUELP_TEST_HOME]/s2\n"
                         "EchoArea S3 [quelp_test_home]/s3\n"
                         "EchoArea S4 /f/[OS]/s4\n"
                         "EchoArea S5 /f/[module]\n"
                         "set QUELP_TEST_HOME=/y\n"
                         "EchoArea S6 [quelp_test_home]/s6\n"
                         "set Q=\"/q\"\n"
                         "set R=[Q]/r\n"
                         "EchoArea S7 [R]/s7\n"
                         "set W=-b\n"
                         "EchoArea S8 /f/s8 [W] jam\n"
                         "SET X=/x # -b jam\n"
                         "EchoArea S9 [X]/s9\n"
                         "set Q=\n"
                         "ifdef Q\n"
                         "EchoArea S10 /f/s10\n"
                         "endif\n"}},
     {"S1 squish /f/b/s1 config:6", "S2 squish /home/sysop/s2 config:7", "S3 squish /s3 config:8",
      "S4 squish /f/UNIX/s4 config:9", "S5 squish /f/ config:10", "S6 squish /y/s6 config:12",
      "S7 squish /q/r/s7 config:15", "S8 jam /f/s8 config:17", "S9 squish /x/s9 config:19"},
     "",
     {"config:8: [quelp_test_home] is not set: taken as empty"},
     {{"QUELP_TEST_HOME", "/home/sysop"}, {"quelp_test_home", std::nullopt}}},
    {"conditionals: if, elseif, else, nesting, ifdef and ifndef, comparisons without case",
     {{"config", kHead + "set Lvar=abc\n"
                         "ifdef LVAR\nEchoArea D1 /f/d1\nendif\n"
                         "ifdef QUELP_TEST_ENV\nEchoArea D2 /f/d2\nendif\n"
                         "ifdef quelp_test_env\nEchoArea D3 /f/d3\nendif\n"
                         "ifndef nothing\nEchoArea D4 /f/d4\nendif\n"
                         "if [QUELP_TEST_ENV]==value1\nEchoArea D5 /f/d5\n"
                         "elseif [QUELP_TEST_ENV]==Value1\nEchoArea D6 /f/d6\n"
                         "else\nEchoArea D7 /f/d7\nendif\n"
                         "IF [lvar] != abc\nEchoArea E1 /f/e1\n"
                         "ELSEIF [lvar] == ABC\nEchoArea E2 /f/e2\n"
                         "ELSEIF [lvar]==abc\nEchoArea E3 /f/e3\n"
                         "ELSE\nEchoArea E4 /f/e4\nENDIF\n"
                         "if [lvar]==x\n set inner=1\n if [lvar]==abc\n EchoArea F1 /f/f1\n else\n"
                         " EchoArea F2 /f/f2\n endif\nelse\n EchoArea F3 /f/f3\nendif\n"
                         "ifdef inner\nEchoArea F4 /f/f4\nendif\n"
                         "if [module]==hpt\nEchoArea M1 /f/m1\nendif\n"
                         "ifdef module\nEchoArea M2 /f/m2\nendif\n"
                         "if [OS]==unix\nEchoArea M3 /f/m3\nendif\n"}},
     {"D1 squish /f/d1 config:6", "D2 squish /f/d2 config:9", "D4 squish /f/d4 config:15",
      "D5 squish /f/d5 config:18", "E2 squish /f/e2 config:27", "F3 squish /f/f3 config:41",
      "M2 squish /f/m2 config:50", "M3 squish /f/m3 config:53"},
     "",
     {},
     {{"QUELP_TEST_ENV", "Value1"}}},
    {"=~ and !~ as husky's parser holds them: true where the pattern does not match",
     {{"config", kHead + "set V=Linux-Box\n"
                         "if [V]=~linux*\nEchoArea W1 /f/w1\nendif\n"
                         "if [V]=~box\nEchoArea W2 /f/w2\nendif\n"
                         "if [V]!~*BOX\nEchoArea W3 /f/w3\nendif\n"
                         "if [V]!~Lin\nEchoArea W4 /f/w4\nendif\n"
                         "if [V]=~l?nux-b*x\nEchoArea W5 /f/w5\nendif\n"}},
     {"W2 squish /f/w2 config:9", "W3 squish /f/w3 config:12"}},
    {"an endif in an included file closes the if around the include; an open if at the end",
     {{"config", kHead + "if [OS]==UNIX\ninclude end.inc\nEchoArea Z1 /f/z1\n"
                         "if [OS]==DOS\nEchoArea Z2 /f/z2\n"},
      {"end.inc", "endif\n"}},
     {"Z1 squish /f/z1 config:6"}},
    {"a line ending in a blank and a backslash goes on in the next one",
     {{"config", kHead + "EchoArea H8 /f/h8 \\\n  -b jam\nEchoArea H9 /f/h9 -b jam \\\n"
                         "  # -b msg\nEchoArea H10 /f/h10\n"}},
     {"H8 jam /f/h8 config:4", "H9 jam /f/h9 config:6", "H10 squish /f/h10 config:8"}},
    {"lines that define no area are skipped; an area line without a path is noted",
     {{"config", kHead + "Link Uplink\nAka 2:5020/1\nRoute normal 2:5020/1 *\n"
                         "EchoArea R1 r1\nEchoArea R2\nEchoArea R3 /f/r3 -b hudson\n"
                         "EchoArea R4 /f/r4 -a nowhere\nEchoArea R5 /f/r5\nechoarea r5 /f/r5b\n"
                         "set novalue\n"}},
     {"R4 squish /f/r4 config:10", "R5 squish /f/r5 config:11"},
     "",
     {"config:13: set without \"=\": ignored", "config:7: EchoArea R1 has no path: no area",
      "config:8: EchoArea R2 has no path: no area",
      "config:9: R3: -b hudson names no kind of base (msg, squish, jam): no area",
      "config:10: R4: -a nowhere is no address: not used",
      "config:12: area r5 is defined again (first at config:11): this one is not used"}},
    {"commands in backquotes are not run; `pwd` is the current directory",
     {{"config", kHead + "set P=`echo /bt`\nEchoArea Z6 [P]/z6 -b msg\n"}},
     {"Z6 msg /z6 config:5"},
     "",
     {"config:4: the command `echo /bt` is not run: taken as empty",
      "config:5: [P] is not set: taken as empty"}},
    {"an include that is missing",
     {{"config", kHead + "EchoArea A /f/a\ninclude nosuch.inc\n"}},
     {"A squish /f/a config:4"},
     "2 reading included file nosuch.inc @config:5"},
    {"a file included twice",
     {{"config", kHead + "include a.inc\ninclude a.inc\n"}, {"a.inc", ""}},
     {},
     "13 file included more than once a.inc @config:5"},
    {"an include loop",
     {{"config", kHead + "include loop.inc\n"}, {"loop.inc", "include ./config\n"}},
     {},
     "13 file included more than once ./config @loop.inc:1"},
    {"a misplaced endif", {{"config", kHead + "endif\n"}}, {}, "13 misplaced endif @config:4"},
    {"an else after else",
     {{"config", kHead + "if [OS]==UNIX\nelse\nelse\nendif\n"}},
     {},
     "13 misplaced else @config:6"},
    {"an if without a comparison",
     {{"config", kHead + "if [OS]\nendif\n"}},
     {},
     "13 bad 'if' expression: UNIX @config:4"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the case as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Adds nothing to the base; it gives TEST_P and the instantiation below a common suite name and
// the parameter type.
class FidoconfigSourceTest : public ::testing::TestWithParam<Case> {};

TEST_P(FidoconfigSourceTest, ReadsAsHuskysParser) {
  const Case& c = GetParam();
  TempDir dir;
  for (const auto& [name, text] : c.files) write_file(dir.file(name), text);
  // Held by pointer because ScopedEnvironment can be neither copied nor moved. The variables get
  // their old values back when the vector goes.
  std::vector<std::unique_ptr<ScopedEnvironment>> environment;
  for (const auto& [name, value] : c.environment) {
    environment.push_back(std::make_unique<ScopedEnvironment>(name, value));
  }
  // Lets the source open the bare name "config", so that places read "config:4" without the
  // temporary path. Declared after dir, it is destroyed before it.
  ScopedCwd cwd(dir.path());
  FidoconfigAreaSource source("config");
  EXPECT_EQ(fault_text(source.load()), c.fault);
  // Areas and notes gathered before an expected fault are not compared.
  if (c.fault.empty()) {
    EXPECT_EQ(areas_text(source), c.areas);
    // A case that lists no notes demands that there are none.
    EXPECT_EQ(notes_text(source), c.notes);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FidoconfigSourceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names may not hold the blanks and punctuation of the case names,
                           // so the index stands in: the first case is Case0. A case put in
                           // between renumbers those after it.
                           return "Case" + std::to_string(info.index);
                         });

TEST(FidoconfigSourceLookupTest, TagsIgnoreCaseAndNetmailIsTheFirstNetmailArea) {
  TempDir dir;
  // The two netmail areas differ in kind, so picking the second instead of the first would show in
  // the kind as well as in the tag.
  write_file(dir.file("config"), kHead +
                                     "EchoArea Ru.Sysop /f/rusysop -b jam\n"
                                     "NetmailArea NETMAIL /f/netmail -b jam\n"
                                     "NetmailArea NET2 /f/net2 -b msg\n");
  FidoconfigAreaSource source(dir.file("config"));
  ASSERT_EQ(source.load(), std::nullopt);
  // Stops the test on null, because the next line follows the pointer.
  ASSERT_NE(source.find("RU.SYSOP"), nullptr);
  EXPECT_EQ(source.find("ru.sysop")->path, "/f/rusysop");
  EXPECT_EQ(source.find("nosuch"), nullptr);
  ASSERT_NE(source.netmail_area(), nullptr);
  EXPECT_EQ(source.netmail_area()->tag, "NETMAIL");
  EXPECT_EQ(source.netmail_area()->kind, BaseKind::kJam);
  // A message's AREA names an area by its tag, a netmail area too; any other value
  // containing NETMAIL means the netmail area.
  EXPECT_EQ(source.look_up_message_area("net2").area->path, "/f/net2");
  // No area has this tag, but it contains NETMAIL and so gets the first netmail area. OTHER does
  // neither and gets none.
  EXPECT_EQ(source.look_up_message_area("MY.NETMAIL").area->tag, "NETMAIL");
  EXPECT_EQ(source.look_up_message_area("OTHER").area, nullptr);
}

TEST(FidoconfigSourceLookupTest, AMissingFileIsTheFault) {
  TempDir dir;
  FidoconfigAreaSource source(dir.file("config"));
  // The text ends after the path: the fault has no place, since no line had been read.
  EXPECT_EQ(fault_text(source.load()), "2 reading fidoconfig " + dir.file("config"));
  // The answer stays that of the first reading.
  write_file(dir.file("config"), "EchoArea A /f/a\n");
  // The file could be read by now, so the same fault shows that load does not try again; a new
  // reading takes a new object.
  EXPECT_EQ(fault_text(source.load()), "2 reading fidoconfig " + dir.file("config"));
}

TEST(FidoconfigSourceLookupTest, DefaultPathFromTheEnvironment) {
  // The test makes no such file, as only the name is asked for.
  ScopedEnvironment named("FIDOCONFIG", "/srv/fido/config");
  EXPECT_EQ(default_fidoconfig_path(), "/srv/fido/config");
}

}  // namespace
}  // namespace quelp
