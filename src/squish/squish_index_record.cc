/*
 * Converts index records to and from their 12 bytes, doing nothing when the span is shorter. The
 * hash passes through whole, read bit included, since store_index_record merges that bit in before
 * encoding; a reader comparing name hashes has to mask it off.
 */
#include "squish/squish_index_record.h"

#include "support/little_endian.h"

namespace quelp {

namespace layout = squish_index_record_layout;

bool encode_squish_index_record(const SquishIndexRecord& record, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  put_u32(out.data() + layout::kFrameOffset, record.frame_offset);
  put_u32(out.data() + layout::kUid, record.uid);
  put_u32(out.data() + layout::kHash, record.hash);
  return true;
}

bool decode_squish_index_record(std::span<const uint8_t> in, SquishIndexRecord& record) {
  if (in.size() < layout::kSize) return false;
  record.frame_offset = get_u32(in.data() + layout::kFrameOffset);
  record.uid = get_u32(in.data() + layout::kUid);
  record.hash = get_u32(in.data() + layout::kHash);
  return true;
}

}  // namespace quelp
