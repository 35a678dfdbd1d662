/*
 * Copies a frame header field by field between its struct and the 28-byte record, at the offsets
 * the layout namespace fixes, so the struct's own arrangement in memory never reaches the file.
 * Both directions check the span's size before touching anything, so a short span leaves the
 * output as it was.
 */
#include "squish/squish_frame_header.h"

#include "support/little_endian.h"

namespace quelp {

namespace layout = squish_frame_header_layout;

bool encode_squish_frame_header(const SquishFrameHeader& header, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  uint8_t* p = out.data();
  put_u32(p + layout::kId, header.id);
  put_u32(p + layout::kNextFrame, header.next_frame);
  put_u32(p + layout::kPrevFrame, header.prev_frame);
  put_u32(p + layout::kFrameLength, header.frame_length);
  put_u32(p + layout::kMsgLength, header.msg_length);
  put_u32(p + layout::kClen, header.clen);
  put_u16(p + layout::kFrameType, header.frame_type);
  put_u16(p + layout::kReserved, header.reserved);
  return true;
}

// The id is copied, not checked: true means only that enough bytes were given. link_frame compares
// it with kSquishFrameId itself.
bool decode_squish_frame_header(std::span<const uint8_t> in, SquishFrameHeader& header) {
  if (in.size() < layout::kSize) return false;
  const uint8_t* p = in.data();
  header.id = get_u32(p + layout::kId);
  header.next_frame = get_u32(p + layout::kNextFrame);
  header.prev_frame = get_u32(p + layout::kPrevFrame);
  header.frame_length = get_u32(p + layout::kFrameLength);
  header.msg_length = get_u32(p + layout::kMsgLength);
  header.clen = get_u32(p + layout::kClen);
  header.frame_type = get_u16(p + layout::kFrameType);
  header.reserved = get_u16(p + layout::kReserved);
  return true;
}

}  // namespace quelp
