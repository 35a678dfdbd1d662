// The check's numbered lines agree with the reader: for tricky files, every lookup finds
// the value ConfigFile finds, or misses where it misses.
#include "config/config_lines.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/config_file.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// The file mixes the line ends the class must accept: CR LF, a bare LF, an empty line, and a last
// line that ends in CR with no LF. It gives five lines: the final one counts though no line feed
// closes it, and its CR is dropped like the others.
TEST(ConfigLinesTest, NumbersLengthsAndLineEnds) {
  TempDir dir;
  write_file(dir.file("c"), "one\r\ntwo\n\n" + std::string(300, 'x') + "\nlast\r");
  ConfigLines lines;
  ASSERT_EQ(lines.read(dir.file("c")), 0);
  ASSERT_EQ(lines.lines().size(), 5u);
  EXPECT_EQ(lines.lines()[0].text, "one");
  EXPECT_EQ(lines.lines()[2].text, "");
  EXPECT_EQ(lines.lines()[3].number, 4);
  // The length is the full 300 as found in the file, while the text is cut to 253, so a caller can
  // tell that a line lost its end.
  EXPECT_EQ(lines.lines()[3].length, 300u);
  EXPECT_EQ(lines.lines()[3].text, std::string(253, 'x'));
  EXPECT_EQ(lines.lines()[4].text, "last");
  // 2 is ENOENT, the system's code for a file that does not exist.
  EXPECT_EQ(lines.read(dir.file("none")), 2);
}

// With CHARSET UTF-8 the reader takes a message section's lines in characters; the
// lines of [General] stay bytes.
TEST(ConfigLinesTest, MessageLinesInUtf8WithCharset) {
  // 200 characters in 400 bytes, so counting characters and counting bytes give different lengths
  // and different cuts.
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "\xD0\x96";  // Ж, two bytes in UTF-8
  const struct {
    const char* charset;
    // "SUBJECT " is 8 long: 8 + 200 characters = 208 in UTF-8, 8 + 400 bytes = 408 otherwise. In
    // bytes the 253 limit leaves 245 for the value, which ends in the middle of a two-byte
    // character.
    size_t length;  // of the SUBJECT line
    std::string value;
  } cases[] = {
      {"UTF-8", 208, wide},
      {"utf8", 208, wide},
      {"CP437", 408, wide.substr(0, 245)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    write_file(dir.file("c"), std::string("[General]\nCHARSET ") + c.charset + "\nORIGIN " + wide +
                                  "\n[MESSAGE-1]\nSUBJECT " + wide + "\n");
    ConfigLines lines;
    ASSERT_EQ(lines.read(dir.file("c")), 0);
    ASSERT_EQ(lines.lines().size(), 5u);
    // ORIGIN stands in [General] and is counted in bytes whatever the charset: 7 for "ORIGIN " +
    // 400 = 407.
    EXPECT_EQ(lines.lines()[2].length, 407u);
    EXPECT_EQ(lines.lines()[2].text.size(), 253u);
    EXPECT_EQ(lines.lines()[4].length, c.length);
    const ConfigLines::Lookup found = lines.look_up("SUBJECT", lines.section_start("MESSAGE-1"));
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.value, c.value);
    ConfigFile config(dir.file("c"));
    config.find_section("MESSAGE-1");
    // The reader does not work the mode out here but is told it. The length 208 marks the two
    // UTF-8 rows, so both spellings of the charset switch it on.
    config.set_utf8_lines(c.length == 208);
    EXPECT_EQ(config.get_value("SUBJECT", ""), c.value);
  }
}

// A complete three-byte mark at the very start is dropped and reported. Two of its bytes, or a
// whole mark on a later line, stay in the text as ordinary bytes, and a file holding nothing but
// the mark has no lines.
TEST(ConfigLinesTest, ByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    std::string contents;
    bool began_with_mark;
    std::vector<std::string> texts;
  } cases[] = {
      {"before the first line", mark + "[General]\r\nA 1\n", true, {"[General]", "A 1"}},
      {"alone", mark, true, {}},
      {"incomplete", "\xEF\xBB[General]\n", false, {"\xEF\xBB[General]"}},
      {"on the second line", "A\n" + mark + "B\n", false, {"A", mark + "B"}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir.file("c"), c.contents);
    ConfigLines lines;
    ASSERT_EQ(lines.read(dir.file("c")), 0);
    EXPECT_EQ(lines.began_with_byte_order_mark(), c.began_with_mark);
    // Comparing whole vectors checks the number of lines along with their texts, also for the row
    // that expects none.
    std::vector<std::string> texts;
    for (const ConfigLine& line : lines.lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, c.texts);
  }
  // The first line's length and cut count from behind the mark, as the reader's do.
  write_file(dir.file("c"), mark + std::string(254, 'x') + "\n");
  ConfigLines lines;
  ASSERT_EQ(lines.read(dir.file("c")), 0);
  EXPECT_EQ(lines.lines()[0].number, 1);
  // If the mark were counted, the length would be 257 and the cut text would hold fewer than 253
  // x's.
  EXPECT_EQ(lines.lines()[0].length, 254u);
  EXPECT_EQ(lines.lines()[0].text, std::string(253, 'x'));
}

// No expected values are written down: whatever ConfigFile returns is the expectation, so a
// difference in either class shows up here. A new tricky file needs just another string in the
// list.
TEST(ConfigLinesTest, LookupsAgreeWithTheReader) {
  const char* files[] = {
      "[General]\r\nTMPATH host/ \r\nTMBBS TM.BBS\r\nNUMMSGS 2\r\n",
      "[GENERAL]\nXTMPATH a\nTMPATH b\n[MESSAGE-1]\nAREA x\n",
      "  [General]\nTMPATH a\n[General]\nTMPATH b\n",
      "[General] notes\nTMPATH a\n[MESSAGE-1] more\nSUBJECT s\n[MESSAGE-2]\nAREA y",
      "[MESSAGE-1]\nSUBJECT 50% off\nSUBJECT real\n% AREA comment\nAREA LOCAL\n",
      "[MESSAGE-1]\nSUBJECT\nAREA  spaced  \nMSGTEXT one\nMSGTEXTS x\nMSGTEXT two\n",
      "[MESSAGE-1]\n   AREA indented\nSUBJECT\ttab\nMSGTEXT\nMSGTEXT a\n[MESSAGE-2]\n",
      "[MESSAGE-1]\nAREA last % comment",
      "[MESSAGE-1]",
      "[MESSAGE-1]\n[MESSAGE-2]\nAREA z\n",
      "[MESSAGE-1]\nA\nAREA a\n  [x]\nSUBJECT s\n",
      "\xEF\xBB\xBF[General]\nTMPATH a\nTMBBS b\n[MESSAGE-1]\nAREA x\n",
      "\xEF\xBB\xBF",
      "\xEF\xBB[General]\nTMPATH a\n[MESSAGE-1]\nAREA x\n",
      "[General]\nTMPATH a\n\xEF\xBB\xBF[MESSAGE-1]\nAREA x\n",
  };
  // Many of the files lack one or two of these sections, so starting from a section that is not
  // there is compared as well.
  const char* sections[] = {"GENERAL", "MESSAGE-1", "MESSAGE-2"};
  const char* keys[] = {"TMPATH", "TMBBS", "NUMMSGS", "AREA", "SUBJECT", "MSGTEXT"};
  TempDir dir;
  for (const char* text : files) {
    SCOPED_TRACE(text);
    write_file(dir.file("c"), text);
    ConfigLines lines;
    ASSERT_EQ(lines.read(dir.file("c")), 0);
    ConfigFile config(dir.file("c"));
    for (const char* section : sections) {
      for (const char* key : keys) {
        SCOPED_TRACE(std::string(section) + " " + key);
        // The error flag is how the reader reports a miss. It is cleared before each lookup,
        // because a flag left from the previous key would make a hit look like a miss.
        config.error = false;
        config.find_section(section);
        const std::string value = config.get_value(key, "(none)");
        const ConfigLines::Lookup found = lines.look_up(key, lines.section_start(section));
        EXPECT_EQ(found.found, !config.error);
        // A miss is mapped to the reader's default, so one comparison covers both outcomes.
        EXPECT_EQ(found.found ? found.value : "(none)", value);
      }
      // The text lines one after the other.
      config.error = false;
      config.find_section(section);
      // next_value takes its key from current_key, so the key is set and the section rewound
      // before the first call; the lookups on the other side begin at the section's start.
      config.current_key = "MSGTEXT";
      config.rewind_section();
      size_t from = lines.section_start(section);
      // No file has five text lines in a section, so the loop is expected to end at the break,
      // after the miss itself has been compared.
      for (int i = 0; i < 5; ++i) {
        config.error = false;
        const std::string value = config.next_value("(end)");
        const ConfigLines::Lookup found = lines.look_up("MSGTEXT", from);
        EXPECT_EQ(found.found ? found.value : "(end)", value);
        if (!found.found) break;
        // The search goes on behind the line just found; starting at stop itself would find the
        // same line again.
        from = found.stop + 1;
      }
    }
  }
}

}  // namespace
}  // namespace quelp
