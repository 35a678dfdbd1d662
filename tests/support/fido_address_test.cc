/*
 * Checks the text form of FidoNet addresses in both directions: writing with and without the
 * point, reading with defaults for the parts left out, and a round trip through both.
 */
#include "support/fido_address.h"

#include <gtest/gtest.h>

#include <string>

namespace quelp {
namespace {

TEST(FormatAddress, PointOnlyWhenNotZero) {
  const FidoAddress node{2, 280, 1, 0};
  const FidoAddress point{2, 280, 1, 5};
  EXPECT_EQ(format_address(node), "2:280/1");
  EXPECT_EQ(format_address(point), "2:280/1.5");
  EXPECT_EQ(format_address_3d(node), "2:280/1");
  EXPECT_EQ(format_address_3d(point), "2:280/1");
}

// The largest values would show as -1 if a field were treated as signed.
TEST(FormatAddress, FieldsAreUnsigned) {
  const FidoAddress address{65535, 65535, 65535, 65535};
  EXPECT_EQ(format_address(address), "65535:65535/65535.65535");
  EXPECT_EQ(format_address_3d(address), "65535:65535/65535");
  EXPECT_EQ(format_address(FidoAddress{}), "0:0/0");
}

// A missing zone, net or node comes from the defaults, but a missing point is 0, not the default
// 9. An unreadable zone, net or node becomes 0 and makes the result false, while an unreadable
// point is just 0. Numbers wrap to 16 bits, 70000 giving 70000 - 65536 = 4464, and "$" starts a
// hexadecimal one.
TEST(ParseAddress, WithDefaults) {
  const FidoAddress defaults{2, 999, 9, 9};
  struct Case {
    std::string text;
    FidoAddress expected;
    bool ok;
  } cases[] = {
      {"2:280/1.5@fidonet", {2, 280, 1, 5}, true},
      {"2:280/1.5", {2, 280, 1, 5}, true},
      {"2:280/1", {2, 280, 1, 0}, true},
      {"280/1", {2, 280, 1, 0}, true},
      {"7", {2, 999, 7, 0}, true},
      {".5", {2, 999, 9, 5}, true},
      {"", {2, 999, 9, 0}, true},
      {"    ", {2, 999, 9, 0}, true},
      {" 2 : 280 / 1 ", {2, 280, 1, 0}, true},
      {"2:abc/1", {2, 0, 1, 0}, false},
      {"2:280/1.x", {2, 280, 1, 0}, true},
      {"2:280/1.", {2, 280, 1, 0}, true},
      {":280/1", {0, 280, 1, 0}, false},
      {"2:/1", {2, 0, 1, 0}, false},
      {"2:280/", {2, 280, 9, 0}, true},
      {"2:280/abc", {2, 280, 0, 0}, false},
      {"-1", {2, 999, 65535, 0}, true},
      {"70000:1/2", {4464, 1, 2, 0}, true},
      {"$10:$20/$30.$F", {16, 32, 48, 15}, true},
      {"3:280/1@", {3, 280, 1, 0}, true},
      {"@domain", {2, 999, 9, 0}, true},
      {"1:2:3/4", {1, 0, 4, 0}, false},
      {"2:280.5/1", {2, 0, 1, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    // Starts with values found in no row, so a field the parser leaves unwritten shows up.
    FidoAddress result{11, 22, 33, 44};
    EXPECT_EQ(parse_address(c.text, defaults, result), c.ok);
    EXPECT_EQ(result.zone, c.expected.zone);
    EXPECT_EQ(result.net, c.expected.net);
    EXPECT_EQ(result.node, c.expected.node);
    EXPECT_EQ(result.point, c.expected.point);
  }
}

TEST(ParseAddress, RoundTripsFormattedAddresses) {
  // All zero, while the point is left out of the text when it is 0 and reads back as 0.
  const FidoAddress defaults{};
  const FidoAddress addresses[] = {{2, 280, 1, 0}, {1, 1, 1, 1}, {65535, 0, 65535, 7}};
  for (const auto& address : addresses) {
    const std::string text = format_address(address);
    SCOPED_TRACE(text);
    FidoAddress result;
    EXPECT_TRUE(parse_address(text, defaults, result));
    EXPECT_EQ(result, address);
  }
}

}  // namespace
}  // namespace quelp
