// The area list: splitting lines, finding a tag, line ends, and a list that is missing.
#include "config/area_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/platform.h"

#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// Checks how a list line is split, how an area's path is joined to the host directory, and what a
// lookup answers for present, missing and repeated tags. The lookup tests write a TM.BBS into a
// temporary directory and ask an AreaList, which hands back type, path and found through
// references and returns an IoFailure only when the reading fails. An unknown tag is therefore an
// ordinary answer. An AreaList keeps the list it has read, which is why each new file content
// below gets a new one.
TEST(AreaListTest, SplitLine) {
  struct Case {
    const char* line;
    const char* path;
    const char* written_path;  // the path in the line's own case
    const char* tag;
    const char* type;
  };
  // Path, tag and type come back in upper case; only written_path keeps the line's own. The type
  // is the whole rest of the line with its inner blanks, so "*.MSG  extra" gives "*.MSG  EXTRA".
  // Missing words repeat the last one: "Path TAG" has TAG as its type too. A tab does not separate
  // words, so "a\tb" is one path.
  const Case cases[] = {
      {"msgs\\local LOCAL jam", "MSGS\\LOCAL", "msgs\\local", "LOCAL", "JAM"},
      {"   MSGS\\FIDO   FIDO.CHAT    *.MSG  extra", "MSGS\\FIDO", "MSGS\\FIDO", "FIDO.CHAT",
       "*.MSG  EXTRA"},
      {"@LINE MSGS\\X X JAM", "", "", "", ""},
      {"  % comment line", "", "", "", ""},
      {"", "", "", "", ""},
      {"Single", "SINGLE", "Single", "SINGLE", "SINGLE"},
      {"Path TAG", "PATH", "Path", "TAG", "TAG"},
      {"a\tb c", "A\tB", "a\tb", "C", ""},  // a one-character rest is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AreaLine area = split_area_line(c.line);
    EXPECT_EQ(area.path, c.path);
    EXPECT_EQ(area.written_path, c.written_path);
    EXPECT_EQ(area.tag, c.tag);
    EXPECT_EQ(area.type, c.type);
  }
}

TEST(AreaListTest, BasePathAfterTheHostUnlessAbsolute) {
  struct Case {
    const char* host;
    const char* area;
    const char* base;
  };
  // The two parts are joined with no separator put in, so the host has to end in its own.
  const Case cases[] = {
      {"host/", "MSGS\\LOCAL", "host/MSGS\\LOCAL"},
      {"C:\\FIDO\\", "MSGS\\LOCAL", "C:\\FIDO\\MSGS\\LOCAL"},
      {"", "MSGS/LOCAL", "MSGS/LOCAL"},
      {"host/", "/VAR/SPOOL/FTN/JAM/RU.SYSOP", "/VAR/SPOOL/FTN/JAM/RU.SYSOP"},
      {"/srv/fido/", "/", "/"},
      // Only "/" makes a path absolute; a DOS-style "\" stays below the host.
      {"host/", "\\MSGS", "host/\\MSGS"},
      {"host/", "", "host/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(area_base_path(c.host, c.area), c.base) << c.host << " + " << c.area;
  }
}

// The last three members are the expected answers. The type is compared for a missing tag as well,
// because it then holds the type of the last line read.
struct LookupCase {
  const char* name;
  std::string contents;
  const char* wanted;
  bool found;
  const char* path;
  const char* type;
};

TEST(AreaListTest, LookUp) {
  // DUP stands twice with different paths and types, so taking the wrong line shows in both.
  const std::string list =
      "% host area list\r\n"
      "@LINE\r\n"
      "MSGS\\LOCAL LOCAL *.MSG\r\n"
      "msgs\\jamarea JAMAREA Jam\r\n"
      "MSGS\\FIRST DUP MSG\r\n"
      "MSGS\\SECOND DUP JAM\r\n"
      "MSGS\\LAST LAST JAM\r\n";
  std::string lf_list = list;
  // Each pass removes one carriage return, until only the line feeds are left.
  for (size_t at; (at = lf_list.find('\r')) != std::string::npos;) lf_list.erase(at, 1);
  // The text with character 26 is split into two literals because B is a hex digit and would
  // otherwise be read as part of the \x1a escape. Its second line is never reached, so the type
  // stays MSG from the first.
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
    // The stale values show that look_up overwrites both strings even when it finds nothing: the
    // empty file must leave them empty.
    std::string type = "stale";
    std::string path = "stale";
    AreaList areas;
    // Starts as the opposite of the expected answer, so a lookup that leaves it untouched fails.
    bool found = !c.found;
    ASSERT_FALSE(areas.look_up(dir.file("TM.BBS"), c.wanted, type, path, found).has_value());
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(type, c.type);
  }
  // The first match's path as the list writes it, for naming a base still to be made.
  write_file(dir.file("TM.BBS"), list);
  AreaList areas;
  std::string type, path;
  bool found = false;
  // Looks a tag up through the optional last argument. The stale start value shows that an unknown
  // tag empties that string as well.
  const auto written = [&](const char* tag) {
    std::string as_written = "stale";
    // An ASSERT cannot stand here, as it returns without a value and the lambda returns a string.
    EXPECT_FALSE(
        areas.look_up(dir.file("TM.BBS"), tag, type, path, found, &as_written).has_value());
    return as_written;
  };
  EXPECT_EQ(written("JAMAREA"), "msgs\\jamarea");
  EXPECT_EQ(written("DUP"), "MSGS\\FIRST");
  EXPECT_EQ(written("NOWHERE"), "");
}

// A byte order mark at the start of the list is skipped; incomplete, or on a later line,
// its bytes belong to the line's path as any others.
TEST(AreaListTest, ByteOrderMarkAtTheStart) {
  // With only two of the three bytes there is no mark: they stay at the head of the path, and
  // upper-casing leaves them as they are.
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    std::string contents;
    const char* wanted;
    bool found;
    std::string path;
    bool began_with_mark;
  } cases[] = {
      {"before the first line", mark + "msgs/local LOCAL MSG\n", "LOCAL", true, "MSGS/LOCAL", true},
      {"before a comment", mark + "% areas\nmsgs/a A MSG\n", "A", true, "MSGS/A", true},
      {"alone", mark, "LOCAL", false, "", true},
      {"incomplete", "\xEF\xBBmsgs/local LOCAL MSG\n", "LOCAL", true, "\xEF\xBBMSGS/LOCAL", false},
      {"on the second line", "a A MSG\n" + mark + "b B MSG\n", "B", true, mark + "B", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir.file("TM.BBS"), c.contents);
    std::string type, path;
    bool found = false;
    AreaList areas;
    ASSERT_FALSE(areas.look_up(dir.file("TM.BBS"), c.wanted, type, path, found).has_value());
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(areas.began_with_byte_order_mark(), c.began_with_mark);
  }
}

TEST(AreaListTest, MissingListIsAFailure) {
  TempDir dir;
  std::string missing = dir.file("TM.BBS");
  std::string type, path;
  bool found = false;
  AreaList areas;
  // The failure carries the path as it was passed in, so a message can name the list.
  std::optional<IoFailure> failure = areas.look_up(missing, "LOCAL", type, path, found);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, 2);
  EXPECT_EQ(failure->what, "reading area list");
  EXPECT_EQ(failure->path, missing);
  // A file missing from an existing directory gives 2, a missing directory 3.
  failure = areas.look_up(dir.file("nodir/TM.BBS"), "LOCAL", type, path, found);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, 3);
}

TEST(AreaListTest, ReadOnceThenLookedUpInMemory) {
  TempDir dir;
  const std::string list = dir.file("TM.BBS");
  write_file(list, "MSGS\\A A MSG\r\nMSGS\\B B JAM\r\nMSGS\\C A JAM\r\n");
  int reads = 0;
  // The hook counts reads and returns 0, with which the lookups still succeed.
  platform_faults().read = [&](int) {
    ++reads;
    return uint16_t{0};
  };
  AreaList areas;
  std::string type, path;
  bool found = false;
  ASSERT_FALSE(areas.look_up(list, "B", type, path, found).has_value());
  // How many reads the first lookup takes is left open; only the growth after it matters.
  const int first_reads = reads;
  EXPECT_GE(first_reads, 1);
  // Goes back to a line before B and asks for a tag that is not there, both of which would need a
  // new read if the list were not in memory.
  for (const char* tag : {"A", "NONE", "B", "A"}) {
    SCOPED_TRACE(tag);
    ASSERT_FALSE(areas.look_up(list, tag, type, path, found).has_value());
  }
  EXPECT_EQ(reads, first_reads) << "later lookups read nothing";
  // The hook refers to the local counter, so it must not stay behind after this test.
  platform_faults().read = nullptr;
  // The same rules as a search of the file: first match, and the last type when missing.
  ASSERT_FALSE(areas.look_up(list, "A", type, path, found).has_value());
  EXPECT_TRUE(found);
  EXPECT_EQ(path, "MSGS\\A");
  EXPECT_EQ(type, "MSG");
  ASSERT_FALSE(areas.look_up(list, "NONE", type, path, found).has_value());
  EXPECT_FALSE(found);
  EXPECT_EQ(path, "");
  EXPECT_EQ(type, "JAM");
}

}  // namespace
}  // namespace quelp
