// Converting between character sets, and the CHRS names.
#include "support/charset.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

TEST(ConvertTextTest, ConvertsCodePageBytes) {
  struct Case {
    const char* from;
    const char* to;
    std::string text;
    std::string expected;
    bool complete;
  };
  const Case cases[] = {
      // CP437: a with diaeresis, sharp s, a box-drawing piece, the block.
      {"CP437", "UTF-8", "\x84\xe1\xc4\xdb", "\xc3\xa4\xc3\x9f\xe2\x94\x80\xe2\x96\x88", true},
      // CP866: "Privet" in Cyrillic.
      {"CP866", "UTF-8", "\x8f\xe0\xa8\xa2\xa5\xe2",
       "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", true},
      {"ISO-8859-1", "UTF-8", "caf\xe9", "caf\xc3\xa9", true},
      {"CP437", "UTF-8", "plain ASCII", "plain ASCII", true},
      {"CP437", "UTF-8", "", "", true},
      // Towards a code page: what it has not becomes one "?" per character.
      {"UTF-8", "CP437", "\xc3\xa4 \xe2\x82\xac \xd0\x9f!", "\x84 ? ?!", false},
      {"UTF-8", "CP866", "\xd0\x9f\xd1\x80\xd0\xb8", "\x8f\xe0\xa8", true},
      // Bytes that are no character of the source: one "?" each, nothing dropped.
      {"UTF-8", "UTF-8",
       "a\xff"
       "b\xc3",
       "a?b?", false},
      {"ISO-8859-1", "ASCII", "na\xefve", "na?ve", false},
  };
  for (const Case& c : cases) {
    const ConvertedText result = convert_text(c.from, c.to, c.text);
    EXPECT_EQ(result.text, c.expected) << c.from << " -> " << c.to << ": " << c.text;
    EXPECT_EQ(result.complete, c.complete) << c.text;
    EXPECT_TRUE(result.known);
  }
}

TEST(ConvertTextTest, UnknownNamesLeaveTheTextAsItIs) {
  ConvertedText result = convert_text("NO-SUCH-SET", "UTF-8", "abc\x84");
  EXPECT_FALSE(result.known);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.text, "abc\x84");
  EXPECT_FALSE(convert_text("CP437", "NO-SUCH-SET", "x").known);
  EXPECT_TRUE(charset_known("CP866"));
  EXPECT_FALSE(charset_known("NO-SUCH-SET"));
}

TEST(ConvertTextTest, LongTextConvertsWhole) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    text += "\x84x";
    expected += "\xc3\xa4x";
  }
  EXPECT_EQ(convert_text("CP437", "UTF-8", text).text, expected);
}

TEST(ChrsCharsetTest, MapsFidoNetNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"CP437 2", "CP437"},
      {"IBMPC 2", "CP437"},
      {"cp866 2", "CP866"},
      {"CP866", "CP866"},
      {"LATIN-1 2", "ISO-8859-1"},
      {"ALT 2", "CP866"},
      {"UTF-8 4", "UTF-8"},
      {"  CP850 2", "CP850"},
      {"KOI8-R 2", "KOI8-R"},
      {"NO-SUCH-SET 2", ""},
      {"", ""},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(chrs_charset(value), expected) << value;
}

}  // namespace
}  // namespace quelp
