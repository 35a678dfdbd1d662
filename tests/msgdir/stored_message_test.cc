// Which file names are messages of a directory base, and the month names of the header's
// date field.
#include "msgdir/stored_message.h"

#include <gtest/gtest.h>

#include <string>

namespace quelp {
namespace {

// 0 means "not a message". Leading zeros are accepted (007 is 7) and the digits end at the first
// dot, so 1.2.msg counts as 1. Signs, blanks, hex and a number too long for the type give 0
// instead of a wrapped value.
TEST(MessageNumberOf, OnlyDecimalNamesFrom1To31999) {
  struct Case {
    std::string name;
    int32_t number;
  } cases[] = {
      {"1.msg", 1},        {"31999.MSG", 31999},
      {"32000.msg", 0},    {"0.msg", 0},
      {"ABC.MSG", 0},      {"12a.msg", 0},
      {"007.Msg", 7},      {".msg", 0},
      {"1.2.msg", 1},      {"-1.msg", 0},
      {"+1.msg", 0},       {" 1.msg", 0},
      {"$1F.msg", 0},      {"99999999999999999999.msg", 0},
      {"quelp-a1b2c3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(message_number_of(c.name), c.number);
  }
}

TEST(MessageFileName, LowerCaseExtension) {
  EXPECT_EQ(message_file_name(2), "2.msg");
  EXPECT_EQ(message_file_name(31999), "31999.msg");
}

TEST(MonthNumber, AnyCaseOfTheThreeLetters) {
  EXPECT_EQ(month_number("Jan"), 1);
  EXPECT_EQ(month_number("dec"), 12);
  EXPECT_EQ(month_number("SEP"), 9);
  EXPECT_EQ(month_number("Sept"), 0);
  EXPECT_EQ(month_number("???"), 0);
  EXPECT_EQ(month_number(""), 0);
}

}  // namespace
}  // namespace quelp
