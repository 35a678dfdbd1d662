// Which file names are messages of a directory base, the month names of the header's
// date field, and the address lines a netmail's text gets.
#include "msgdir/stored_message.h"

#include <gtest/gtest.h>

#include <string>

namespace quelp {
namespace {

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

namespace quelp {
namespace {

// The lines setting one address adds to a netmail's text, the other address as set so far.
TEST(NetmailAddressLines, PointLineThenIntlOnceBothAreKnown) {
  const std::string soh(1, '\x01');
  const FidoAddress none{};
  const FidoAddress node{2, 20, 30, 0};
  const FidoAddress point{1, 10, 20, 3};
  const struct {
    AddressSide side;
    FidoAddress dest;
    FidoAddress orig;
    std::vector<std::string> lines;
  } cases[] = {
      {AddressSide::kOrigin, none, point, {soh + "FMPT 3"}},
      {AddressSide::kOrigin, node, point, {soh + "FMPT 3", soh + "INTL 2:20/30 1:10/20"}},
      {AddressSide::kDestination, node, point, {soh + "INTL 2:20/30 1:10/20"}},
      {AddressSide::kDestination, point, none, {soh + "TOPT 3"}},
      {AddressSide::kDestination, point, node, {soh + "TOPT 3", soh + "INTL 1:10/20 2:20/30"}},
      {AddressSide::kOrigin, none, node, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(netmail_address_lines(c.side, c.dest, c.orig), c.lines);
  }
}

}  // namespace
}  // namespace quelp
