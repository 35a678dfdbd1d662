// The configuration reader's rules, over small files written for each case.
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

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
  std::string write(const std::string& contents) {
    std::string path = dir_.file("QUELP.CFG");
    write_file(path, contents);
    return path;
  }
  TempDir dir_;
};

TEST_F(ConfigFileTest, LookupRules) {
  const std::string long_value(300, 'v');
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
    ConfigFile config(write(c.contents));
    ASSERT_FALSE(config.error);
    config.find_section(c.section);
    EXPECT_EQ(config.get_value(c.key, "dflt"), c.expected);
    EXPECT_EQ(config.error, c.expected_error);
  }
}

TEST_F(ConfigFileTest, ReadLineRemovesOnlyTheLineEnd) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> lines;
  };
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
    ConfigFile config(write(c.contents));
    ASSERT_FALSE(config.error);
    for (const std::string& expected : c.lines) EXPECT_EQ(config.read_line(), expected);
    EXPECT_EQ(config.read_line(), "");
  }
}

TEST_F(ConfigFileTest, SuccessiveValuesOfOneKey) {
  ConfigFile config(
      write("[MESSAGE-1]\r\nMSGTEXT one\r\nSUBJECT s\r\nMSGTEXT two\r\nMSGTEXT % hidden\r\n"
            "MSGTEXT\r\nmsgtext    \r\nMSGTEXT three\r\n[MESSAGE-2]\r\nMSGTEXT other\r\n"));
  config.find_section("MESSAGE-1");
  config.current_key = "MSGTEXT";
  config.rewind_section();
  EXPECT_EQ(config.next_value("END"), "one");
  EXPECT_EQ(config.next_value("END"), "two");
  EXPECT_EQ(config.next_value("END"), "MSGTEXT");
  EXPECT_EQ(config.next_value("END"), "");
  EXPECT_EQ(config.next_value("END"), "three");
  EXPECT_FALSE(config.error);
  EXPECT_EQ(config.next_value("END"), "END");
  EXPECT_TRUE(config.error);
}

TEST_F(ConfigFileTest, GetValueStartsAgainAtTheSectionAndKeepsTheErrorFlag) {
  ConfigFile config(write("[S]\nA 1\nB 2\n[T]\nA 3\n"));
  config.find_section("S");
  EXPECT_EQ(config.get_value("B", ""), "2");
  EXPECT_EQ(config.get_value("A", ""), "1");
  EXPECT_EQ(config.get_value("Z", "none"), "none");
  EXPECT_TRUE(config.error);
  EXPECT_EQ(config.get_value("A", ""), "1");
  EXPECT_TRUE(config.error);  // only callers clear it
  config.find_section("T");
  EXPECT_EQ(config.get_value("A", ""), "3");
}

TEST_F(ConfigFileTest, KeyIsCutToSixteenCharacters) {
  ConfigFile config(write("[S]\nABCDEFGHIJKLMNOP value\n"));
  config.find_section("S");
  EXPECT_EQ(config.get_value("ABCDEFGHIJKLMNOPQRS", ""), "value");
  EXPECT_FALSE(config.error);
}

TEST_F(ConfigFileTest, MissingFileSetsTheErrorFlag) {
  ConfigFile config(dir_.file("absent.cfg"));
  EXPECT_TRUE(config.error);
  EXPECT_FALSE(config.failure().has_value());
}

TEST_F(ConfigFileTest, ReadErrorIsAFailureFoundAtOpening) {
  const std::string path = write("[GENERAL]\nKEY value\n");
  platform_faults().read = [](int) { return kDosInvalidHandle; };
  ConfigFile config(path);
  platform_faults().read = nullptr;
  EXPECT_FALSE(config.error);
  ASSERT_TRUE(config.failure().has_value());
  EXPECT_EQ(config.failure()->code, kDosInvalidHandle);
  EXPECT_EQ(config.failure()->what, "reading configuration file");
  EXPECT_EQ(config.failure()->path, path);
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
  platform_faults().read = [&](int) {
    ++reads;
    return uint16_t{0};
  };
  ConfigFile config(path);
  for (int i = kSections; i >= 1; --i) {
    config.find_section("MESSAGE-" + std::to_string(i));
    EXPECT_EQ(config.get_value("RECNAME", ""), "Name " + std::to_string(i));
  }
  platform_faults().read = nullptr;
  EXPECT_FALSE(config.error);
  EXPECT_EQ(reads, 1) << "the file is smaller than one read";
  // Lookups work on the copy: a file changed after opening is not read again.
  write_file(path, "[MESSAGE-1]\nRECNAME Other\n");
  config.find_section("MESSAGE-1");
  EXPECT_EQ(config.get_value("RECNAME", ""), "Name 1");
}

}  // namespace
}  // namespace quelp
