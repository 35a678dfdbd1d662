// MSGID serials: form, the sequence of a seed, and independence of runs.
#include "config/msgid_serial.h"

#include <gtest/gtest.h>

#include <set>

namespace quelp {
namespace {

// A fixed seed makes the result the same on each run. 200 serials give 1600 digits, ample for all
// 16 to turn up.
TEST(MsgidSerialTest, EightLowerCaseHexDigits) {
  seed_msgid_generator(12345);
  std::set<char> digits;
  for (int i = 0; i < 200; ++i) {
    std::string serial = make_msgid_serial();
    ASSERT_EQ(serial.size(), 8u) << serial;
    for (char c : serial) {
      ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << serial;
      digits.insert(c);
    }
  }
  EXPECT_EQ(digits.size(), 16u) << "every digit 0..f is drawn";
}

// Seeding again with 7 starts the sequence over, so the same two serials return in the same order;
// seed 8 starts with a different one.
TEST(MsgidSerialTest, SeedGivesItsSequenceAndSerialsFollowOneAnother) {
  seed_msgid_generator(7);
  std::string a1 = make_msgid_serial();
  std::string a2 = make_msgid_serial();
  seed_msgid_generator(7);
  EXPECT_EQ(make_msgid_serial(), a1);
  EXPECT_EQ(make_msgid_serial(), a2);
  EXPECT_NE(a1, a2);
  seed_msgid_generator(8);
  EXPECT_NE(make_msgid_serial(), a1);
}

}  // namespace
}  // namespace quelp
