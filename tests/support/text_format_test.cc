/*
 * Runs small text helpers on fixed inputs: case, padding, trimming, cutting, word picking, number
 * conversion and wildcard matching. No state passes from one test to another, and the larger
 * tables use SCOPED_TRACE to name the row that failed. Positions and word numbers count from 1,
 * which leaves 0 free to mean that nothing was found.
 */
#include "support/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quelp {
namespace {

// '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so they catch a range that is off by one
// at either end.
TEST(ToLowerChar, OnlyAsciiCapitalsChange) {
  EXPECT_EQ(to_lower_char('Q'), 'q');
  EXPECT_EQ(to_lower_char('A'), 'a');
  EXPECT_EQ(to_lower_char('Z'), 'z');
  EXPECT_EQ(to_lower_char('q'), 'q');
  EXPECT_EQ(to_lower_char('7'), '7');
  EXPECT_EQ(to_lower_char('@'), '@');
  EXPECT_EQ(to_lower_char('['), '[');
  EXPECT_EQ(to_lower_char('\x8E'), '\x8E');  // CP437 capital A-umlaut
}

// Empty text stays empty, so no root path arises from a missing one. A text of 255 characters
// grows to 256 and is not cut.
TEST(AppendBackslash, Cases) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"C:\\MAIL\\", "C:\\MAIL\\"},
      {"C:", "C:\\"},
      {"MSGS/LOCAL", "MSGS/LOCAL\\"},
      {std::string(255, 'x'), std::string(255, 'x') + "\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    std::string text = c.text;
    append_backslash(text);
    EXPECT_EQ(text, c.expected);
  }
}

// Text that is no number gives 0, the same as a real zero. Blanks are trimmed on both sides but
// tabs are not, and "$" marks hexadecimal: $1F is 16 + 15 = 31.
TEST(ReadTrimmedNumber, Cases) {
  struct Case {
    std::string text;
    int32_t value;
  } cases[] = {
      {" 12 ", 12}, {"1a", 0}, {"", 0}, {"$1F", 31}, {"-3", -3}, {"   ", 0}, {"\t3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(read_trimmed_number(c.text), c.value);
  }
}

TEST(LongToText, Cases) {
  EXPECT_EQ(long_to_text(0), "0");
  EXPECT_EQ(long_to_text(42), "42");
  EXPECT_EQ(long_to_text(-7), "-7");
  EXPECT_EQ(long_to_text(2147483647), "2147483647");
  // The smallest value has no positive counterpart in 32 bits, so it can't be converted by
  // negating it first.
  EXPECT_EQ(long_to_text(INT32_MIN), "-2147483648");
}

// Blanks, tabs and semicolons part words, but a semicolon directly before a word stays as its
// first character: "a ;;b" has ";b" as word 2, while "a; b" has "b". A number below 1 or past the
// last word gives an empty string.
TEST(NthWord, Cases) {
  struct Case {
    std::string text;
    int16_t n;
    std::string expected;
  } cases[] = {
      {"INTL 2:280/1 2:280/2", 1, "INTL"},
      {"INTL 2:280/1 2:280/2", 2, "2:280/1"},
      {"INTL 2:280/1 2:280/2", 3, "2:280/2"},
      {"INTL 2:280/1 2:280/2", 4, ""},
      {"a;b c", 1, "a"},
      {"a;b c", 2, ";b"},
      {"a;b c", 3, "c"},
      {"a\t\t b", 2, "b"},
      {"a\t\t b", 3, ""},
      {"  lead", 1, "lead"},
      {";lead", 1, ";lead"},
      {"a ;;b", 2, ";b"},
      {"a; b", 2, "b"},
      {"trail  ", 1, "trail"},
      {"trail  ", 2, ""},
      {"", 1, ""},
      {" ; \t", 1, ""},
      {"word", 0, ""},
      {"word", -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' n=" + std::to_string(c.n));
    EXPECT_EQ(nth_word(c.text, c.n), c.expected);
  }
}

// The result has exactly the given width. Text that is too long keeps its first characters, so
// "123" at width 2 gives "12", not "23".
TEST(PadLeft, Cases) {
  EXPECT_EQ(pad_left("7", '0', 2), "07");
  EXPECT_EQ(pad_left("123", '0', 2), "12");
  EXPECT_EQ(pad_left("12", '0', 2), "12");
  EXPECT_EQ(pad_left("7", '0', 0), "");
  EXPECT_EQ(pad_left("", ' ', 3), "   ");
  EXPECT_EQ(pad_left("ab", '*', 255), std::string(253, '*') + "ab");
}

TEST(PadRight, Cases) {
  const std::string long_text = "abcdefghijklmnopqrstuvwxy";  // 25 characters
  EXPECT_EQ(pad_right(long_text, ' ', 20), long_text.substr(0, 20));
  EXPECT_EQ(pad_right("abc", ' ', 20), "abc" + std::string(17, ' '));
  EXPECT_EQ(pad_right("abc", ' ', 3), "abc");
  EXPECT_EQ(pad_right("abc", ' ', 0), "");
  EXPECT_EQ(pad_right("", '.', 2), "..");
}

// Only the given character is removed, as a whole run and only at the ends; trimming blanks
// therefore leaves tabs and inner blanks alone.
TEST(Trim, Cases) {
  EXPECT_EQ(trim_both("     ", ' '), "");
  EXPECT_EQ(trim_both("  a b  ", ' '), "a b");
  EXPECT_EQ(trim_both("", ' '), "");
  EXPECT_EQ(trim_leading("x", ' '), "x");
  EXPECT_EQ(trim_leading("::value:", ':'), "value:");
  EXPECT_EQ(trim_leading(":::", ':'), "");
  EXPECT_EQ(trim_trailing("x", ' '), "x");
  EXPECT_EQ(trim_trailing(" x  ", ' '), " x");
  EXPECT_EQ(trim_trailing("   ", ' '), "");
  EXPECT_EQ(trim_both("\tx\t", ' '), "\tx\t");
}

// In "C:\MAIL\AREA" the second backslash is the eighth character, so the first 8 characters are
// the directory with its separator.
TEST(LastCharPos, Cases) {
  EXPECT_EQ(last_char_pos('\\', "C:\\MAIL\\AREA"), 8);
  EXPECT_EQ(last_char_pos('\\', "AREA"), 0);
  EXPECT_EQ(last_char_pos('\\', ""), 0);
  EXPECT_EQ(last_char_pos('\\', "\\"), 1);
  EXPECT_EQ(last_char_pos('x', "abx"), 3);
}

TEST(CutText, KeepsTheFirstCharacters) {
  EXPECT_EQ(cut_text("abcdef", 3), "abc");
  EXPECT_EQ(cut_text("ab", 3), "ab");
}

}  // namespace
}  // namespace quelp

namespace quelp {
namespace {

// The pattern has to cover the whole text, so "Lin" doesn't match "Linux-Box". A star may stand
// for nothing, a question mark needs one character. The last row, many stars over a long run
// without a "b", is the kind on which plain backtracking tries a great many splits.
TEST(WildcardMatch, StarsQuestionMarksAndCase) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"linux*", "Linux-Box", true},
      {"*BOX", "Linux-Box", true},
      {"l?nux-b*x", "Linux-Box", true},
      {"Lin", "Linux-Box", false},
      {"*", "", true},
      {"", "", true},
      {"?", "", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match);
  }
}

}  // namespace
}  // namespace quelp
