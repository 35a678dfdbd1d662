/*
 * Tests the helpers that take a line apart word by word and turn text into numbers.
 * split_first_word returns the word and shortens its argument in place but leaves the blank in
 * front, so strip_leading has to run between two calls. text_to_number reports through its ok flag
 * whether a 0 was really in the text.
 */
#include "support/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quelp {
namespace {

TEST(UpperCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(upper_case("abc xyz"), "ABC XYZ");
  EXPECT_EQ(upper_case("MiXeD 09_"), "MIXED 09_");
  // Code-page letters above 127 (here CP437 a-umlaut and e-acute) stay as they are.
  EXPECT_EQ(upper_case("\x84\x82z"), "\x84\x82Z");
  EXPECT_EQ(upper_case(""), "");
}

// A text of one character comes back empty, even "x", which is not the character to strip. From
// two characters on only the leading run goes, so "ab" stays whole.
TEST(StripLeading, Cases) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},           {"x", ""},    {" ", ""},         {"  ", ""},       {"   ", ""},
      {"  word", "word"}, {"ab", "ab"}, {" a b ", "a b "}, {"word", "word"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(strip_leading(c.text, ' '), c.expected);
  }
  EXPECT_EQ(strip_leading("%%x", '%'), "x");
}

// Without a blank the whole text is returned and also left in place; with a blank in front the
// word is empty and the text unchanged. A loop waiting for an empty text would therefore not end.
// Tabs don't split.
TEST(SplitFirstWord, Cases) {
  struct Case {
    std::string text;
    std::string word;
    std::string rest;
  } cases[] = {
      {"first second", "first", " second"},
      {"single", "single", "single"},
      {" leading", "", " leading"},
      {"", "", ""},
      {"tab\tsplits not", "tab\tsplits", " not"},
      {"a  b", "a", "  b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    std::string text = c.text;
    EXPECT_EQ(split_first_word(text), c.word);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(SplitFirstWord, WalksThroughALineWithStripLeading) {
  std::string line = "JAM  MSGS\\LOCAL LOCAL";
  EXPECT_EQ(split_first_word(line), "JAM");
  line = strip_leading(line, ' ');
  EXPECT_EQ(split_first_word(line), "MSGS\\LOCAL");
  line = strip_leading(line, ' ');
  EXPECT_EQ(split_first_word(line), "LOCAL");
  // The last word has no blank after it, so it comes back again.
  EXPECT_EQ(split_first_word(line), "LOCAL");
}

// 32767 and -32768 are the ends of the signed 16-bit range.
TEST(LongToText, SixteenBitSectionNumbers) {
  EXPECT_EQ(long_to_text(7), "7");
  EXPECT_EQ(long_to_text(0), "0");
  EXPECT_EQ(long_to_text(-12), "-12");
  EXPECT_EQ(long_to_text(32767), "32767");
  EXPECT_EQ(long_to_text(-32768), "-32768");
}

// Leading blanks are accepted, trailing ones and tabs are not. A sign goes before the "$", so
// "-$10" is -16. Values outside the signed 32-bit range are refused and do not wrap: "$80000000"
// gives 0 with ok false, not a negative number.
TEST(TextToNumber, Cases) {
  struct Case {
    std::string text;
    int32_t value;
    bool ok;
  } cases[] = {
      {" 12", 12, true},
      {"12", 12, true},
      {"12 ", 0, false},
      {"$1F", 31, true},
      {"$1f", 31, true},
      {"-$10", -16, true},
      {"", 0, false},
      {"   ", 0, false},
      {"-3", -3, true},
      {"+3", 3, true},
      {"+", 0, false},
      {"-", 0, false},
      {"$", 0, false},
      {"- 3", 0, false},
      {"1a", 0, false},
      {"$1G", 0, false},
      {"\t5", 0, false},
      {"1 2", 0, false},
      {"0", 0, true},
      {"007", 7, true},
      {"2147483647", 2147483647, true},
      {"2147483648", 0, false},
      {"-2147483648", INT32_MIN, true},
      {"-2147483649", 0, false},
      {"$7FFFFFFF", 2147483647, true},
      {"$80000000", 0, false},
      {"99999999999999999999", 0, false},
      {"70000", 70000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    // Starts as the opposite of the expected flag, so a call that never sets it fails the check.
    bool ok = !c.ok;
    EXPECT_EQ(text_to_number(c.text, ok), c.value);
    EXPECT_EQ(ok, c.ok);
    // Without the flag the value is the same, but refused text can't be told from "0".
    EXPECT_EQ(text_to_number(c.text), c.value);
  }
}

}  // namespace
}  // namespace quelp
