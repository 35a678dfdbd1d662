/*
 * Writes a subfield as head and data, and reads one back as a view into the caller's bytes, which
 * must outlive it.
 */
#include "jam/jam_subfield.h"

#include <algorithm>

#include "support/little_endian.h"

namespace quelp {

namespace layout = jam_subfield_layout;

bool encode_jam_subfield(uint16_t lo_id, std::string_view data, std::span<uint8_t> out) {
  // The head is tested first because sizes are unsigned: subtracting 8 from a smaller size would
  // wrap to a huge one.
  if (out.size() < layout::kHeadSize || out.size() - layout::kHeadSize < data.size()) {
    return false;
  }
  uint8_t* p = out.data();
  put_u16(p + layout::kLoId, lo_id);
  put_u16(p + layout::kHiId, 0);
  put_u32(p + layout::kDatLen, static_cast<uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), p + layout::kData);
  return true;
}

bool decode_jam_subfield(std::span<const uint8_t> area, size_t offset, JamSubfield& subfield) {
  if (offset > area.size() || area.size() - offset < layout::kHeadSize) return false;
  const uint8_t* p = area.data() + offset;
  subfield.lo_id = get_u16(p + layout::kLoId);
  subfield.hi_id = get_u16(p + layout::kHiId);
  subfield.dat_len = get_u32(p + layout::kDatLen);
  const size_t available = area.size() - offset - layout::kHeadSize;
  // With dat_len 100 and 30 bytes left, data gets 30 and complete is false, yet the result is
  // true.
  const size_t taken = std::min<size_t>(subfield.dat_len, available);
  subfield.data = area.subspan(offset + layout::kData, taken);
  subfield.complete = taken == subfield.dat_len;
  return true;
}

}  // namespace quelp
