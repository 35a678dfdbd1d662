/*
 * Folds a name into 31 bits; the cleared top bit is where store_index_record puts the read mark.
 */
#include "squish/squish_hash.h"

namespace quelp {

uint32_t squish_name_hash(std::string_view name) {
  uint32_t h = 0;
  for (char ch : name) {
    if (ch == '\0') break;
    uint32_t c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    // "Ab" gives 0x61, then 0x610 + 0x62 = 0x672.
    h = (h << 4) + c;
    const uint32_t g = h & 0xF0000000u;
    if (g != 0) {
      h |= g >> 24;
      h |= g;
    }
  }
  return h & 0x7FFFFFFFu;
}

}  // namespace quelp
