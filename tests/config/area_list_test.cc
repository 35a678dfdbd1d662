// The area list: splitting lines, finding a tag, line ends, and a list that is missing.
#include "config/area_list.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

TEST(AreaListTest, SplitLine) {
  struct Case {
    const char* line;
    const char* path;
    const char* tag;
    const char* type;
  };
  const Case cases[] = {
      {"msgs\\local LOCAL jam", "MSGS\\LOCAL", "LOCAL", "JAM"},
      {"   MSGS\\FIDO   FIDO.CHAT    *.MSG  extra", "MSGS\\FIDO", "FIDO.CHAT", "*.MSG  EXTRA"},
      {"@LINE MSGS\\X X JAM", "", "", ""},
      {"  % comment line", "", "", ""},
      {"", "", "", ""},
      {"SINGLE", "SINGLE", "SINGLE", "SINGLE"},
      {"PATH TAG", "PATH", "TAG", "TAG"},
      {"a\tb c", "A\tB", "C", ""},  // a one-character rest is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AreaLine area = split_area_line(c.line);
    EXPECT_EQ(area.path, c.path);
    EXPECT_EQ(area.tag, c.tag);
    EXPECT_EQ(area.type, c.type);
  }
}

struct LookupCase {
  const char* name;
  std::string contents;
  const char* wanted;
  bool found;
  const char* path;
  const char* type;
};

TEST(AreaListTest, LookUp) {
  const std::string list =
      "% host area list\r\n"
      "@LINE\r\n"
      "MSGS\\LOCAL LOCAL *.MSG\r\n"
      "msgs\\jamarea JAMAREA Jam\r\n"
      "MSGS\\FIRST DUP MSG\r\n"
      "MSGS\\SECOND DUP JAM\r\n"
      "MSGS\\LAST LAST JAM\r\n";
  std::string lf_list = list;
  for (size_t at; (at = lf_list.find('\r')) != std::string::npos;) lf_list.erase(at, 1);
  const LookupCase cases[] = {
      {"*.MSG area", list, "LOCAL", true, "MSGS\\LOCAL", "*.MSG"},
      {"JAM area upper-cased", list, "JAMAREA", true, "MSGS\\JAMAREA", "JAM"},
      {"first match wins", list, "DUP", true, "MSGS\\FIRST", "MSG"},
      {"last line", list, "LAST", true, "MSGS\\LAST", "JAM"},
      {"unknown tag keeps the last type", list, "NOWHERE", false, "", "JAM"},
      {"empty tag matches the first empty line", list, "", true, "", ""},
      {"LF line ends", lf_list, "LOCAL", true, "MSGS\\LOCAL", "*.MSG"},
      {"LF line ends, last line", lf_list, "LAST", true, "MSGS\\LAST", "JAM"},
      {"no final line end", "A A MSG\nB B JAM", "B", true, "B", "JAM"},
      {"CR alone ends a line", "A A MSG\rB B JAM\r", "B", true, "B", "JAM"},
      {"character 26 ends the file",
       "A A MSG\r\n\x1a"
       "B B JAM\r\n",
       "B", false, "", "MSG"},
      {"@LINE and % never match", "@LINE X X\n% X X\n", "X", false, "", ""},
      {"empty file", "", "X", false, "", ""},
  };
  TempDir dir;
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("TM.BBS"), c.contents);
    std::string type = "stale";
    std::string path = "stale";
    EXPECT_EQ(look_up_area(dir.file("TM.BBS"), c.wanted, type, path), c.found);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(type, c.type);
  }
}

TEST(AreaListDeathTest, MissingListIsFatal) {
  TempDir dir;
  std::string missing = dir.file("TM.BBS");
  std::string type, path;
  EXPECT_EXIT(look_up_area(missing, "LOCAL", type, path), ::testing::ExitedWithCode(2), "");
}

}  // namespace
}  // namespace quelp
