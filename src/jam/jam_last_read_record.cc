/*
 * Converts a last-read record to its 16 bytes and back, field by field at the layout's offsets, so
 * that the stored bytes do not depend on how the struct is laid out.
 */
#include "jam/jam_last_read_record.h"

#include "support/little_endian.h"

namespace quelp {

namespace layout = jam_last_read_record_layout;

bool encode_jam_last_read_record(const JamLastReadRecord& record, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  uint8_t* p = out.data();
  put_u32(p + layout::kUserCrc, record.user_crc);
  put_u32(p + layout::kUserId, record.user_id);
  put_u32(p + layout::kLastReadMsg, record.last_read_msg);
  put_u32(p + layout::kHighReadMsg, record.high_read_msg);
  return true;
}

bool decode_jam_last_read_record(std::span<const uint8_t> in, JamLastReadRecord& record) {
  // Tested before any field is set: a record cut short leaves the caller's values whole.
  if (in.size() < layout::kSize) return false;
  const uint8_t* p = in.data();
  record.user_crc = get_u32(p + layout::kUserCrc);
  record.user_id = get_u32(p + layout::kUserId);
  record.last_read_msg = get_u32(p + layout::kLastReadMsg);
  record.high_read_msg = get_u32(p + layout::kHighReadMsg);
  return true;
}

}  // namespace quelp
