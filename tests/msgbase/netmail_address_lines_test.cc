// The address lines a netmail gets as its addresses are set.
#include "msgbase/netmail_address_lines.h"

#include <gtest/gtest.h>

#include <string>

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
