#include "jam/jam_index_record.h"

#include "support/little_endian.h"

namespace quelp {

namespace layout = jam_index_record_layout;

bool encode_jam_index_record(const JamIndexRecord& record, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  put_u32(out.data() + layout::kToCrc, record.to_crc);
  put_u32(out.data() + layout::kHdrOffset, record.hdr_offset);
  return true;
}

bool decode_jam_index_record(std::span<const uint8_t> in, JamIndexRecord& record) {
  if (in.size() < layout::kSize) return false;
  record.to_crc = get_u32(in.data() + layout::kToCrc);
  record.hdr_offset = get_u32(in.data() + layout::kHdrOffset);
  return true;
}

}  // namespace quelp
