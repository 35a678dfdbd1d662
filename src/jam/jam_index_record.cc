// JamIndexRecord: encoding, decoding and what a record points at.
#include "jam/jam_index_record.h"

#include "jam/jam_base_header.h"
#include "jam/jam_message_header.h"
#include "support/little_endian.h"

namespace quelp {

namespace layout = jam_index_record_layout;

bool JamIndexRecord::points_at_header(int64_t header_size) const {
  if (!is_present()) return false;
  // Widened to 64 bits, so that adding the header size to an offset near 4 GiB cannot wrap round
  // and pass the comparison.
  const int64_t at = hdr_offset;
  // A file of 1100 bytes has room for one header, at offset 1024; at 1099 bytes no offset passes.
  return at >= static_cast<int64_t>(jam_base_header_layout::kSize) &&
         at + static_cast<int64_t>(jam_message_header_layout::kSize) <= header_size;
}

bool encode_jam_index_record(const JamIndexRecord& record, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  put_u32(out.data() + layout::kToCrc, record.to_crc);
  put_u32(out.data() + layout::kHdrOffset, record.hdr_offset);
  return true;
}

bool decode_jam_index_record(std::span<const uint8_t> in, JamIndexRecord& record) {
  // A short input leaves record as it was. Every 8-byte value decodes, a deleted record too, so
  // true does not mean present.
  if (in.size() < layout::kSize) return false;
  record.to_crc = get_u32(in.data() + layout::kToCrc);
  record.hdr_offset = get_u32(in.data() + layout::kHdrOffset);
  return true;
}

}  // namespace quelp
