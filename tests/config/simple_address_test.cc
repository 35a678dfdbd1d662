// The configuration's plain address form.
#include "config/simple_address.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

TEST(SimpleAddressTest, Forms) {
  struct Case {
    const char* text;
    FidoAddress expected;
  };
  const Case cases[] = {
      {"2:280/1.0", {2, 280, 1, 0}},
      {"1:10/20.3", {1, 10, 20, 3}},
      {"2:280/1", {2, 280, 1, 0}},  // without the point part: the node, point 0
      {"1:10/40", {1, 10, 40, 0}},
      {"280/1", {0, 280, 1, 0}},
      {"280/1.5", {0, 280, 1, 5}},  // no zone: net from the start
      {"2:280.1", {2, 0, 0, 1}},    // no net/node separator
      {"", {0, 0, 0, 0}},
      {"5", {0, 0, 0, 0}},  // neither "/" nor ".": no node, no point
      {"x:y/z.w", {0, 0, 0, 0}},
      {" 2: 280/ 1. 0", {2, 280, 1, 0}},  // leading blanks of each part are allowed
      {"2 :280/1.0", {0, 280, 1, 0}},     // a trailing blank makes a part no number
      {"1:70000/1.0", {1, 4464, 1, 0}},   // low 16 bits
      {"$10:$20/$30.$1", {16, 32, 48, 1}},
      {"2:280/1.5@fidonet", {2, 280, 1, 5}},  // the domain is not part of the address
      {"2:5020/1@fidonet", {2, 5020, 1, 0}},
      {"2:5020/1@", {2, 5020, 1, 0}},
      {"2:5020@fidonet/1", {2, 0, 0, 0}},  // everything after "@" is the domain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_simple_address(c.text), c.expected);
  }
}

TEST(SimpleAddressTest, StrictForm) {
  struct Case {
    const char* text;
    bool ok;
    FidoAddress expected;
  };
  const Case cases[] = {
      {"2:280/1", true, {2, 280, 1, 0}},
      {"2:280/1.5", true, {2, 280, 1, 5}},
      {"2:5020/1@fidonet", true, {2, 5020, 1, 0}},
      {"2:5020/1.3@fidonet", true, {2, 5020, 1, 3}},
      {"65535:65535/65535.65535", true, {65535, 65535, 65535, 65535}},
      {"2:5020/1@", false, {}},  // an empty domain
      {"280/1", false, {}},      // no zone
      {"2:280", false, {}},      // no node
      {"2:280/", false, {}},
      {"2:280/1.", false, {}},
      {"2:70000/1", false, {}},  // a part above 65535
      {" 2:280/1", false, {}},
      {"2:280/1 ", false, {}},
      {"2:280/1x", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FidoAddress address{9, 9, 9, 9};
    EXPECT_EQ(read_full_address(c.text, address), c.ok);
    if (c.ok) {
      EXPECT_EQ(address, c.expected);
    }
  }
}

}  // namespace
}  // namespace quelp
