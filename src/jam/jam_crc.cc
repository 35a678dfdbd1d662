/*
 * Computes CRCs one byte at a time from a 256-entry table built at compile time; name_crc runs a
 * text through crc32_step.
 */
#include "jam/jam_crc.h"

#include <array>

#include "support/text_format.h"

namespace quelp {

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // For n = 128 seven shifts leave 1 and the eighth leaves kPolynomial itself.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = make_table();

}  // namespace

uint32_t crc32_step(uint8_t byte, uint32_t crc) {
  return (crc >> 8) ^ kTable[(crc ^ byte) & 0xFF];
}

uint32_t name_crc(std::string_view text) {
  uint32_t crc = 0xFFFFFFFF;
  for (char c : text) crc = crc32_step(static_cast<uint8_t>(to_lower_char(c)), crc);
  return crc;
}

}  // namespace quelp
