// The detail lines after the run's error lines: area, base (kind and path as on disk) or
// include file, and the reason.
#include "compose/detail_lines.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// The netmail flag and the include file keep their defaults; the test sets them where a line
// depends on them.
OutgoingMessage message_of(BaseKind kind, const std::string& path) {
  OutgoingMessage m;
  m.area = "QUELP.TEST";
  m.kind = kind;
  m.base_path = path;
  return m;
}

TEST(DetailLinesTest, DetailLinesNameAreaBaseAndReason) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("msgs/local"));
  write_file(dir.file("msgs/quelptest.jhr"), "");
  // The path is given in capitals and must come out as the disk has it. A JAM path is a stem
  // without extension, so the name is found through quelptest.jhr.
  OutgoingMessage m = message_of(BaseKind::kJam, dir.path() + "/MSGS/QUELPTEST");
  EXPECT_EQ(base_detail_line(m, "text file not found"),
            "  area QUELP.TEST: JAM base " + dir.file("msgs/quelptest") + ": text file not found");
  // The backslash counts as a separator too: MSGS\LOCAL becomes msgs/local.
  m = message_of(BaseKind::kMsgDir, dir.path() + "/MSGS\\LOCAL");
  m.area = "LOCAL";
  EXPECT_EQ(base_detail_line(m, "directory not found"),
            "  area LOCAL: *.msg directory " + dir.file("msgs/local") + ": directory not found");
  // The kind is still kMsgDir; the flag alone turns "*.msg directory" into "netmail directory".
  m.is_netmail = true;
  m.area = "NETMAIL";
  // No such directory exists, so the name keeps its capitals, and just the backslash at the end
  // goes.
  m.base_path = dir.path() + "/NETMAIL\\";
  EXPECT_EQ(base_detail_line(m, "directory not found"),
            "  area NETMAIL: netmail directory " + dir.file("NETMAIL") + ": directory not found");
  m.include_file = "host/Rules.txt";
  EXPECT_EQ(include_detail_line(m, "not found"),
            "  area NETMAIL: include file host/Rules.txt: not found");
}

}  // namespace
}  // namespace quelp
