// The configuration reader's rules, over small files written for each case.
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// A miss is expected as the text dflt together with expected_error true. That keeps it apart from
// a key whose value is empty, which expects an empty text and false.
struct LookupCase {
  const char* name;
  std::string contents;
  const char* section;
  const char* key;
  std::string expected;
  bool expected_error;
};

class ConfigFileTest : public ::testing::Test {
 protected:
  // Gives back the path for tests that call open themselves to see its failure or count its reads.
  std::string write(const std::string& contents) {
    std::string path = dir_.file("QUELP.CFG");
    write_file(path, contents);
    return path;
  }
  // The file with contents, opened; a failure to open or read fails the test.
  void open(ConfigFile& config, const std::string& contents) {
    // A value here is a failure, not a success. In GoogleTest a failed ASSERT leaves only this
    // helper, and the calling test runs on.
    ASSERT_FALSE(config.open(write(contents)).has_value());
  }
  TempDir dir_;
};

TEST_F(ConfigFileTest, LookupRules) {
  // Longer than a line may be: the key, a blank and 300 letters make 302 characters, and the cut
  // at 253 leaves 251 for the value.
  const std::string long_value(300, 'v');
  // Many cases end with a line such as X y so that the tested line is not the last one, where a
  // percent sign no longer hides the value. A first word that merely contains the key, as XAREA
  // does AREA, ends the search instead of being skipped. A header without a blank ends it too,
  // whereas [T] x is passed like an ordinary line.
  const LookupCase cases[] = {
      {"header in small letters", "[general]\r\nTMPATH C:\\MAIL\\\r\n", "GENERAL", "TMPATH",
       "C:\\MAIL\\", false},
      {"indented header is no header", " [GENERAL]\r\nTMPATH x\r\n", "GENERAL", "TMPATH", "dflt",
       true},
      {"anything may follow the bracket", "[GENERAL] main part\r\nK v\r\n", "GENERAL", "K", "v",
       false},
      {"key in small letters keeps the value's case", "[S]\r\ntmpath /Fido/Host/\r\n", "S",
       "TMPATH", "/Fido/Host/", false},
      {"first of two equal keys", "[S]\r\nK first\r\nK second\r\n", "S", "K", "first", false},
      {"value with percent is a comment", "[S]\r\nAREA A%B\r\nOTHER x\r\n", "S", "AREA", "dflt",
       true},
      {"comment line is passed over", "[S]\r\n% AREA commented\r\nAREA REAL\r\nX y\r\n", "S",
       "AREA", "REAL", false},
      {"first word merely containing the key", "[S]\r\nXAREA ONE\r\nAREA TWO\r\nX y\r\n", "S",
       "AREA", "dflt", true},
      {"value of blanks only", "[S]\r\nAREA     \r\nX y\r\n", "S", "AREA", "", false},
      {"trailing blanks kept, leading removed", "[S]\r\nK    value  \r\nX y\r\n", "S", "K",
       "value  ", false},
      {"indented key line", "[S]\r\n    K v\r\n", "S", "K", "v", false},
      {"tab belongs to the word", "[S]\r\nK\tv\r\nK w\r\n", "S", "K", "dflt", true},
      {"key line without blank gives the whole line", "[S]\r\nMSGTEXT\r\nX y\r\n", "S", "MSGTEXT",
       "MSGTEXT", false},
      {"key alone takes its own name", "[S]\r\nSUBJECT\r\nX y\r\n", "S", "SUBJECT", "SUBJECT",
       false},
      {"key alone on the last line", "[S]\nSUBJECT", "S", "SUBJECT", "SUBJECT", false},
      {"key with blanks only is empty", "[S]\nSUBJECT   \nX y\n", "S", "SUBJECT", "", false},
      {"header with a blank does not end the lookup", "[S]\r\nA 1\r\n[T] x\r\nB 2\r\nC 3\r\n", "S",
       "B", "2", false},
      {"header without blank ends the lookup", "[S]\r\nA 1\r\n[T]\r\nB 2\r\nC 3\r\n", "S", "B",
       "dflt", true},
      {"missing section", "[S]\r\nK v\r\n", "OTHER", "K", "dflt", true},
      {"first of two equal sections", "[S]\r\nK one\r\n[S]\r\nK two\r\n", "S", "K", "one", false},
      {"LF line ends", "[GENERAL]\nTMPATH /fido/\nTMBBS areas.bbs\n", "GENERAL", "TMBBS",
       "areas.bbs", false},
      {"LF line ends, header", "[GENERAL]\nTMPATH /fido/\nTMBBS areas.bbs\n", "GENERAL", "TMPATH",
       "/fido/", false},
      {"CR LF line ends", "[GENERAL]\r\nTMPATH /fido/\r\nTMBBS areas.bbs\r\n", "GENERAL", "TMBBS",
       "areas.bbs", false},
      {"last line without line end", "[GENERAL]\nTMPATH /fido/", "GENERAL", "TMPATH", "/fido/",
       false},
      {"last line without line end, CR LF file", "[S]\r\nA 1\r\nK value", "S", "K", "value", false},
      {"last line ended by CR alone", "[S]\nK value\r", "S", "K", "value", false},
      {"comment on the very last line still counts", "[S]\r\nK v%w\r\n", "S", "K", "v%w", false},
      {"long line keeps 253 characters", "[S]\r\nK " + long_value + "\r\nX y\r\n", "S", "K",
       std::string(251, 'v'), false},
      {"long LF line keeps 253 characters", "[S]\nK " + long_value + "\nX y\n", "S", "K",
       std::string(251, 'v'), false},
      {"empty file", "", "S", "K", "dflt", true},
      {"byte order mark before the header", "\xEF\xBB\xBF[General]\nTMPATH /fido/\n", "GENERAL",
       "TMPATH", "/fido/", false},
      {"byte order mark alone", "\xEF\xBB\xBF", "S", "K", "dflt", true},
      {"incomplete byte order mark is part of the line", "\xEF\xBB[General]\nTMPATH /fido/\n",
       "GENERAL", "TMPATH", "dflt", true},
      {"byte order mark on a later line is part of it", "[S]\n\xEF\xBB\xBF[T]\nK v\n", "T", "K",
       "dflt", true},
      {"key of another section after end", "[S]\r\n\r\n[T]\r\nK v\r\n", "S", "K", "dflt", true},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFile config;
    open(config, c.contents);
    config.find_section(c.section);
    const std::optional<std::string> value = config.get_value(c.key);
    EXPECT_EQ(value.value_or("dflt"), c.expected);
    EXPECT_EQ(!value.has_value(), c.expected_error);
  }
}

TEST_F(ConfigFileTest, ReadLineRemovesOnlyTheLineEnd) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> lines;
  };
  // The limit of 253 counts from behind the byte order mark. The rest of a longer line is dropped,
  // so the read after the 300 letters gives ab and not the 47 left over. A CR is removed before LF
  // or at the very end of the file, not inside a line.
  const Case cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF", "ab\ncd\n", {"ab", "cd"}},
      {"no final line end", "ab\ncd", {"ab", "cd"}},
      {"CR alone inside a line stays", "a\rb\n", {"a\rb"}},
      {"final CR alone", "ab\ncd\r", {"ab", "cd"}},
      {"empty lines", "\n\r\nx\n", {"", "", "x"}},
      {"single character", "x", {"x"}},
      {"behind a byte order mark",
       "\xEF\xBB\xBF"
       "ab\ncd",
       {"ab", "cd"}},
      {"253 characters behind a byte order mark",
       "\xEF\xBB\xBF" + std::string(300, 'x') + "\nab",
       {std::string(253, 'x'), "ab"}},
      {"a byte order mark alone", "\xEF\xBB\xBF", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFile config;
    open(config, c.contents);
    for (const std::string& expected : c.lines) EXPECT_EQ(config.read_line(), expected);
    // Past the end read_line gives an empty text, the same as for an empty line, so the result
    // alone does not tell a caller that the file has ended.
    EXPECT_EQ(config.read_line(), "");
  }
}

TEST_F(ConfigFileTest, SuccessiveValuesOfOneKey) {
  ConfigFile config;
  open(config,
       "[MESSAGE-1]\r\nMSGTEXT one\r\nSUBJECT s\r\nMSGTEXT two\r\nMSGTEXT % hidden\r\n"
       "MSGTEXT\r\nmsgtext    \r\nMSGTEXT three\r\n[MESSAGE-2]\r\nMSGTEXT other\r\n");
  config.find_section("MESSAGE-1");
  // next_value takes its key from current_key and goes on from where the last call stopped, so the
  // section, the key and the rewind all come before the first call.
  config.current_key = "MSGTEXT";
  config.rewind_section();
  EXPECT_EQ(config.next_value(), "one");
  EXPECT_EQ(config.next_value(), "two");
  // The line with the percent sign has been passed over. A bare MSGTEXT gives its own name, while
  // the next one, with blanks behind it, gives an empty text.
  EXPECT_EQ(config.next_value(), "MSGTEXT");
  EXPECT_EQ(config.next_value(), "");
  EXPECT_EQ(config.next_value(), "three");
  // The header [MESSAGE-2] ends the series, so the value other is not reached. Only a missing
  // value means the end; an empty text, as above, does not.
  EXPECT_EQ(config.next_value(), std::nullopt);
}

TEST_F(ConfigFileTest, GetValueStartsAgainAtTheSection) {
  ConfigFile config;
  open(config, "[S]\nA 1\nB 2\n[T]\nA 3\n");
  config.find_section("S");
  EXPECT_EQ(config.get_value("B"), "2");
  // A stands before B, so this succeeds only because each lookup starts from the section's first
  // line. The miss on Z does not move that start either.
  EXPECT_EQ(config.get_value("A"), "1");
  EXPECT_EQ(config.get_value("Z"), std::nullopt);
  EXPECT_EQ(config.get_value("A"), "1");
  config.find_section("T");
  EXPECT_EQ(config.get_value("A"), "3");
}

TEST_F(ConfigFileTest, KeyIsCutToSixteenCharacters) {
  ConfigFile config;
  open(config, "[S]\nABCDEFGHIJKLMNOP value\n");
  config.find_section("S");
  // The key asked for has 19 letters and is cut to its first 16, A to P, which is the word in the
  // file.
  EXPECT_EQ(config.get_value("ABCDEFGHIJKLMNOPQRS"), "value");
}

TEST_F(ConfigFileTest, FailuresToOpenAndToRead) {
  ConfigFile config;
  const std::optional<ConfigFailure> missing = config.open(dir_.file("absent.cfg"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->opening);
  EXPECT_EQ(missing->io.code, kDosFileNotFound);
  EXPECT_EQ(missing->io.what, "opening configuration file");
  EXPECT_EQ(missing->io.path, dir_.file("absent.cfg"));

  const std::string path = write("[GENERAL]\nKEY value\n");
  platform_faults().read = [](int) { return kDosInvalidHandle; };
  const std::optional<ConfigFailure> unread = config.open(path);
  // Put back before the assertions: a failed ASSERT leaves the test at once, and the hook would
  // otherwise stay set.
  platform_faults().read = nullptr;
  ASSERT_TRUE(unread.has_value());
  EXPECT_FALSE(unread->opening);
  EXPECT_EQ(unread->io.code, kDosInvalidHandle);
  EXPECT_EQ(unread->io.what, "reading configuration file");
  EXPECT_EQ(unread->io.path, path);
  // Nothing is left to read after a failure.
  EXPECT_EQ(config.line_count(), 0u);
  config.find_section("GENERAL");
  EXPECT_EQ(config.get_value("KEY"), std::nullopt);
}

TEST_F(ConfigFileTest, NumberedLinesWithTheirLengths) {
  ConfigFile config;
  open(config, "one\r\ntwo\n\n" + std::string(300, 'x') + "\nlast\r");
  const std::vector<ConfigLine> lines = config.numbered_lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "one");
  EXPECT_EQ(lines[2].text, "");
  // Indexes count from 0, line numbers from 1. The length is that of the whole line while text
  // holds at most 253 characters, so comparing the two shows a cut.
  EXPECT_EQ(lines[3].number, 4);
  EXPECT_EQ(lines[3].length, 300u);
  EXPECT_EQ(lines[3].text, std::string(253, 'x'));
  EXPECT_EQ(lines[4].text, "last");
}

// Lines read in UTF-8 keep 253 characters and count their length in characters; the
// lookups read the lines marked so in UTF-8, the rest in bytes.
TEST_F(ConfigFileTest, LinesInUtf8) {
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "\xD0\x96";  // two bytes in UTF-8
  ConfigFile config;
  open(config, "ORIGIN " + wide + "\n[S]\nSUBJECT " + wide + "\n");
  // ORIGIN and its blank take 7 and the 200 letters 400 bytes, which makes 407 bytes but 207
  // characters. Only the reading in bytes exceeds 253 and is cut.
  EXPECT_EQ(config.line(0, false).length, 407u);
  EXPECT_EQ(config.line(0, false).text.size(), 253u);
  EXPECT_EQ(config.line(0, true).length, 207u);
  EXPECT_EQ(config.line(0, true).text, "ORIGIN " + wide);
  // SUBJECT and its blank use 8 of the 253 bytes and leave 245. That is an odd number, so the cut
  // splits a two-byte letter.
  EXPECT_EQ(config.look_up("SUBJECT", 2).value, wide.substr(0, 245));
  config.mark_utf8_lines({false, false, true});
  EXPECT_EQ(config.numbered_lines()[2].length, 208u);
  EXPECT_EQ(config.look_up("SUBJECT", config.section_start("S")).value, wide);
  // The run's reading keeps to its own switch.
  config.find_section("S");
  // The marks set above do not reach get_value, which cuts by bytes until set_utf8_lines is
  // called. The switch then takes effect without opening the file or finding the section again.
  EXPECT_EQ(config.get_value("SUBJECT"), wide.substr(0, 245));
  config.set_utf8_lines(true);
  EXPECT_EQ(config.get_value("SUBJECT"), wide);
}

TEST_F(ConfigFileTest, ByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigFile config;
    open(config, c.contents);
    EXPECT_EQ(config.began_with_byte_order_mark(), c.began_with_mark);
    std::vector<std::string> texts;
    for (const ConfigLine& line : config.numbered_lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, c.texts);
  }
  // The first line's length and cut count from behind the mark.
  ConfigFile config;
  // One letter over the limit. Were the 3 bytes of the mark counted, the length would be 257 and
  // only 250 letters would be kept.
  open(config, mark + std::string(254, 'x') + "\n");
  EXPECT_EQ(config.line(0, false).number, 1);
  EXPECT_EQ(config.line(0, false).length, 254u);
  EXPECT_EQ(config.line(0, false).text, std::string(253, 'x'));
}

// Where a lookup on line indexes stops and what it finds: the line the run's reading
// takes its value from, or the line a miss ends on.
TEST_F(ConfigFileTest, LookupStopsOnLines) {
  const struct {
    const char* name;
    std::string contents;
    const char* section;
    const char* key;
    // Counted from 0; it equals the line count when the lookup met no line, as for a missing
    // section.
    size_t stop;
    bool found;
    // The first word of the stopping line in capitals, so [x] becomes [X]; empty when no line was
    // met.
    const char* word;
  } cases[] = {
      {"key line", "[S]\nA 1\nK v\nB 2\n", "S", "K", 2, true, "K"},
      {"word containing the key ends the lookup", "[S]\nXK a\nK b\nB 2\n", "S", "K", 1, false,
       "XK"},
      {"header ends it", "[S]\nA 1\n[T]\nK v\n", "S", "K", 2, false, "[T]"},
      {"indented header ends it too", "[S]\nA 1\n  [x]\nK v\n", "S", "K", 2, false, "[X]"},
      {"last line ends it", "[S]\nA 1\nB 2", "S", "K", 2, false, "B"},
      {"comment on the last line counts", "[S]\nA 1\nK x % y", "S", "K", 2, true, "K"},
      {"missing section meets no line", "[S]\nK v\n", "T", "K", 2, false, ""},
      {"header as last line meets no line", "[S]", "S", "K", 1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFile config;
    open(config, c.contents);
    // For a missing section section_start gives the line count, so look_up begins behind the last
    // line and meets nothing.
    const ConfigFile::Lookup found = config.look_up(c.key, config.section_start(c.section));
    EXPECT_EQ(found.stop, c.stop);
    EXPECT_EQ(found.found, c.found);
    EXPECT_EQ(found.word, c.word);
  }
}

TEST_F(ConfigFileTest, SectionStartAndEnd) {
  ConfigFile config;
  open(config, "  [S]\nA 1\n[s] two\nB 2\n[T] x\nC 3\n  [U]\nD 4\n");
  int header = 0;
  // The indented [S] on index 0 does not count as a header here, but [s] two on index 2 does,
  // whatever its case, so the section begins on index 3.
  EXPECT_EQ(config.section_start("S", &header), 3u);
  EXPECT_EQ(header, 2);
  // A header with a blank does not end the section; an indented one without does.
  EXPECT_EQ(config.section_end(3), 6u);
  EXPECT_EQ(config.section_start("V", &header), config.line_count());
  // A miss overwrites header with -1, so the 2 from the first call does not linger.
  EXPECT_EQ(header, -1);
}

// Every lookup works on the copy read at opening: many sections, one pass over the file.
TEST_F(ConfigFileTest, ManySectionsAreReadInOnePass) {
  std::string text;
  constexpr int kSections = 255;
  for (int i = 1; i <= kSections; ++i) {
    text += "[MESSAGE-" + std::to_string(i) + "]\nRECNAME Name " + std::to_string(i) + "\n";
  }
  const std::string path = write(text);
  int reads = 0;
  // Returning 0 injects no fault: the read goes on as usual and is only counted.
  platform_faults().read = [&](int) {
    ++reads;
    return uint16_t{0};
  };
  ConfigFile config;
  ASSERT_FALSE(config.open(path).has_value());
  // Going from the last section to the first puts each one before the section just read, so a
  // reader that only moved forward through the file would have to read it again.
  for (int i = kSections; i >= 1; --i) {
    config.find_section("MESSAGE-" + std::to_string(i));
    EXPECT_EQ(config.get_value("RECNAME"), "Name " + std::to_string(i));
  }
  // Removed before the test ends, because the hook holds a reference to the local variable reads.
  platform_faults().read = nullptr;
  EXPECT_EQ(reads, 1) << "the file is smaller than one read";
  // Lookups work on the copy: a file changed after opening is not read again.
  write_file(path, "[MESSAGE-1]\nRECNAME Other\n");
  config.find_section("MESSAGE-1");
  EXPECT_EQ(config.get_value("RECNAME"), "Name 1");
}

}  // namespace
}  // namespace quelp
