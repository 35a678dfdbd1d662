#include "jam/jam_crc.h"

#include <gtest/gtest.h>

#include <string>

namespace quelp {
namespace {

// The CRC-32 computed bit by bit, as a reference for the table-driven step.
uint32_t bitwise_register(const std::string& text) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : text) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return crc;
}

TEST(NameCrcTest, KnownValues) {
  EXPECT_EQ(name_crc("abc"), 0xCADBBE3Du);
  EXPECT_EQ(name_crc("ABC"), 0xCADBBE3Du);
  EXPECT_EQ(name_crc(""), 0xFFFFFFFFu);
  // The complement of the standard CRC-32 check value of "123456789".
  EXPECT_EQ(name_crc("123456789"), ~0xCBF43926u);
}

TEST(NameCrcTest, FoldsOnlyAsciiCapitals) {
  const struct {
    std::string text;
    std::string lowered;
  } cases[] = {
      {"John Doe", "john doe"},
      {"ALL", "all"},
      {"\xC4gir \x8E", "\xC4gir \x8E"},  // bytes from 128 on stay as they are
      {"@[]^_`{}", "@[]^_`{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(name_crc(c.text), bitwise_register(c.lowered));
  }
  EXPECT_NE(name_crc("\xC4"), name_crc("\xE4"));
}

TEST(Crc32StepTest, MatchesBitwiseCrcForEveryByte) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(crc32_step(static_cast<uint8_t>(byte), 0xFFFFFFFF), bitwise_register(one));
  }
}

}  // namespace
}  // namespace quelp
