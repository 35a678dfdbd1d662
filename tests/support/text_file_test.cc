/*
 * Checks how TextFile splits a file into lines: what ends a line, what ends the text, what is
 * skipped at the start and how errors come out. The normal course is to open a path and call
 * read_line for as long as at_end is false. Opening reads nothing; at_end may read ahead, and a
 * byte order mark is noticed then. read_all runs this loop for the table tests, while those on
 * errors and reopening take the steps one by one.
 */
#include "support/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// A line is stored before its status is checked, so whatever a failing read returned is the last
// entry of the result.
std::vector<std::string> read_all(const std::string& path, uint16_t* status_out = nullptr) {
  TextFile f;
  std::vector<std::string> lines;
  EXPECT_EQ(f.open(path), 0);
  uint16_t status = 0;
  // The guard ends the loop even if at_end never turns true, so such an error shows up as a wrong
  // result and not as a hanging test.
  for (int guard = 0; !f.at_end() && guard < 100000; ++guard) {
    lines.push_back(f.read_line(status));
    if (status != 0) break;
  }
  if (status_out) *status_out = status;
  f.close();
  return lines;
}

// CR LF is one line end, but LF CR is two, so "a\n\rb" has an empty line in the middle. Byte 1A
// ends the text wherever it stands, and text before it on the same line still counts as a line.
// The part of a line beyond 255 characters is dropped, not returned as the next line.
TEST(TextFile, LineEndsAndTheEndOfFileMark) {
  using V = std::vector<std::string>;
  const std::string long_line(300, 'x');
  struct Case {
    const char* label;
    std::string contents;
    V lines;
  } cases[] = {
      {"LF", "one\ntwo\n", V{"one", "two"}},
      {"CR LF", "one\r\ntwo\r\n", V{"one", "two"}},
      {"CR", "one\rtwo\r", V{"one", "two"}},
      {"mixed and empty lines", "a\r\n\r\nb\n\nc\r\rd", V{"a", "", "b", "", "c", "", "d"}},
      {"LF CR is two line ends", "a\n\rb", V{"a", "", "b"}},
      {"no final line end", "one\ntwo", V{"one", "two"}},
      {"empty file", "", V{}},
      {"only a line end", "\r\n", V{""}},
      {"end mark after a line", "one\r\n\x1atrailing garbage\r\n", V{"one"}},
      {"end mark inside a line", "one\r\ntw\x1ao\r\n", V{"one", "tw"}},
      {"end mark alone", "\x1a", V{}},
      {"long line cut to 255", long_line + "\nnext\n", V{std::string(255, 'x'), "next"}},
      {"code page bytes pass through", "\x8e\x99\xe1\n", V{"\x8e\x99\xe1"}},
      {"tab and control characters kept",
       "\tA\x01"
       "B\n",
       V{"\tA\x01"
         "B"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("t"), c.contents);
    EXPECT_EQ(read_all(dir.file("t")), c.lines) << c.label;
  }
}

// Only the file's first three bytes can be a byte order mark; anywhere else, and when
// incomplete, its bytes are text as any other.
TEST(TextFile, ByteOrderMarkAtTheStartIsSkipped) {
  using V = std::vector<std::string>;
  // The three bytes of the UTF-8 byte order mark.
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* label;
    std::string contents;
    V lines;
    bool skipped;
  } cases[] = {
      {"before the first line", mark + "one\r\ntwo\n", V{"one", "two"}, true},
      {"alone", mark, V{}, true},
      {"before a line end", mark + "\n", V{""}, true},
      {"before the end mark", mark + "\x1atrailing", V{}, true},
      {"twice: the second is text", mark + mark + "one\n", V{mark + "one"}, true},
      {"on the second line", "one\n" + mark + "two\n", V{"one", mark + "two"}, false},
      {"after a blank", " " + mark + "one\n", V{" " + mark + "one"}, false},
      {"incomplete", "\xEF\xBBone\n", V{"\xEF\xBBone"}, false},
      {"incomplete and alone", "\xEF\xBB", V{"\xEF\xBB"}, false},
      {"a line of 255 behind it", mark + std::string(300, 'x'), V{std::string(255, 'x')}, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("t"), c.contents);
    EXPECT_EQ(read_all(dir.file("t")), c.lines) << c.label;
    TextFile f;
    ASSERT_EQ(f.open(dir.file("t")), 0);
    EXPECT_FALSE(f.skipped_byte_order_mark()) << "nothing is read at opening: " << c.label;
    (void)f.at_end();
    EXPECT_EQ(f.skipped_byte_order_mark(), c.skipped) << c.label;
    // Reopened on another file, the mark of the first one is forgotten.
    write_file(dir.file("plain"), "plain\n");
    // Opens the second file without closing the first, so open itself has to reset the flag and
    // the buffered text.
    ASSERT_EQ(f.open(dir.file("plain")), 0);
    uint16_t status = 0;
    EXPECT_EQ(f.read_line(status), "plain") << c.label;
    EXPECT_FALSE(f.skipped_byte_order_mark()) << c.label;
    EXPECT_EQ(f.close(), 0);
  }
}

TEST(TextFile, LinesAcrossTheReadBuffer) {
  TempDir dir;
  // The CR is the last byte of the first buffer and its LF the first of the next.
  const std::string first(4095, 'a');
  const std::string second(5000, 'b');
  write_file(dir.file("t"), first + "\r\n" + second + "\r\nend");
  // If a CR LF split between two buffers counted as two line ends, an empty line would appear
  // between the first two. The second line is longer than a whole buffer and is still cut to 255.
  EXPECT_EQ(read_all(dir.file("t")),
            (std::vector<std::string>{std::string(255, 'a'), std::string(255, 'b'), "end"}));
}

TEST(TextFile, OpenCloseAndErrors) {
  TempDir dir;
  TextFile f;
  EXPECT_EQ(f.open(dir.file("missing")), 2);
  EXPECT_EQ(f.open(dir.file("nodir/missing")), 3);
  // A failed open leaves the object closed, so closing it then reports that no file is open.
  EXPECT_EQ(f.close(), kDosFileNotOpen);

  write_file(dir.file("t"), "one\ntwo\n");
  ASSERT_EQ(f.open(dir.file("T")), 0);
  EXPECT_EQ(f.close(), 0);
  EXPECT_EQ(f.close(), kDosFileNotOpen);
}

TEST(TextFile, ReadErrorComesThroughStatus) {
  TempDir dir;
  write_file(dir.file("t"), "one\ntwo\n");
  TextFile f;
  ASSERT_EQ(f.open(dir.file("t")), 0);
  platform_faults().read = [](int) { return uint16_t{kDosInvalidHandle}; };
  // Were this true, a loop like the one in read_all would stop and take the error for a normal
  // end.
  EXPECT_FALSE(f.at_end()) << "the error is reported by the read, not hidden as the end";
  uint16_t status = 0;
  f.read_line(status);
  EXPECT_EQ(status, kDosInvalidHandle);
  // Once the error has been handed over, at_end turns true, so a caller that ignores the status
  // still finishes.
  EXPECT_TRUE(f.at_end());
  // These tests have no fixture that resets the hooks, so this one has to be removed by hand.
  platform_faults().read = nullptr;
  EXPECT_EQ(f.close(), 0);
}

TEST(TextFile, ReadsAnotherFileAfterReopening) {
  TempDir dir;
  // The unread "rest" is likely buffered when the next file is opened; it must not appear before
  // "second".
  write_file(dir.file("a"), "first\nrest");
  write_file(dir.file("b"), "second\n");
  TextFile f;
  ASSERT_EQ(f.open(dir.file("a")), 0);
  uint16_t status = 0;
  EXPECT_EQ(f.read_line(status), "first");
  ASSERT_EQ(f.open(dir.file("b")), 0);
  EXPECT_EQ(f.read_line(status), "second");
  EXPECT_TRUE(f.at_end());
  EXPECT_EQ(f.close(), 0);
}

}  // namespace
}  // namespace quelp
