/*
 * Converts the base header between its struct and the 256-byte little-endian record, field by
 * field at the layout's offsets, so struct padding and the host's byte order never reach the file.
 * Encoding and decoding mirror each other and must change together with the layout. Decoding
 * checks only the buffer's size; whether the values fit this program is left to is_known_layout.
 */
#include "squish/squish_base_header.h"

#include <algorithm>

#include "support/little_endian.h"

namespace quelp {

namespace layout = squish_base_header_layout;

SquishBaseHeader new_squish_base_header(std::string_view name) {
  SquishBaseHeader header;
  // Without this and sz_sqhdr below, is_known_layout would refuse the new header.
  header.len = kSquishBaseHeaderLen;
  header.uid = 1;
  // Offset 256 is the first byte after the record; load_frame_at rejects a frame at any lower
  // offset.
  header.end_frame = kSquishBaseHeaderLen;
  header.sz_sqhdr = kSquishFrameHeaderLen;
  // One byte stays NUL, so that the name reads as a C string.
  name = name.substr(0, layout::kBaseNameSize - 1);
  // base_name starts zeroed, so a 3-byte name leaves 77 NULs behind it, and a 90-byte one keeps 79
  // bytes and one NUL.
  std::copy(name.begin(), name.end(), header.base_name.begin());
  return header;
}

bool encode_squish_base_header(const SquishBaseHeader& header, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  uint8_t* p = out.data();
  put_u16(p + layout::kLen, header.len);
  put_u16(p + layout::kReserved, header.reserved);
  put_u32(p + layout::kNumMsg, header.num_msg);
  put_u32(p + layout::kHighMsg, header.high_msg);
  put_u32(p + layout::kSkipMsg, header.skip_msg);
  put_u32(p + layout::kHighWater, header.high_water);
  put_u32(p + layout::kUid, header.uid);
  std::copy(header.base_name.begin(), header.base_name.end(), p + layout::kBaseName);
  put_u32(p + layout::kBeginFrame, header.begin_frame);
  put_u32(p + layout::kLastFrame, header.last_frame);
  put_u32(p + layout::kFreeFrame, header.free_frame);
  put_u32(p + layout::kLastFreeFrame, header.last_free_frame);
  put_u32(p + layout::kEndFrame, header.end_frame);
  put_u32(p + layout::kMaxMsg, header.max_msg);
  put_u16(p + layout::kKeepDays, header.keep_days);
  put_u16(p + layout::kSzSqhdr, header.sz_sqhdr);
  // The tail runs from 132 to 256, so no byte of the record keeps what out held before.
  std::copy(header.tail.begin(), header.tail.end(), p + layout::kTail);
  return true;
}

bool decode_squish_base_header(std::span<const uint8_t> in, SquishBaseHeader& header) {
  // Checked before any field is set, so a short input leaves header as it was.
  if (in.size() < layout::kSize) return false;
  const uint8_t* p = in.data();
  header.len = get_u16(p + layout::kLen);
  header.reserved = get_u16(p + layout::kReserved);
  header.num_msg = get_u32(p + layout::kNumMsg);
  header.high_msg = get_u32(p + layout::kHighMsg);
  header.skip_msg = get_u32(p + layout::kSkipMsg);
  header.high_water = get_u32(p + layout::kHighWater);
  header.uid = get_u32(p + layout::kUid);
  // All 80 bytes are taken as stored, so a name read from a file may have no NUL at its end.
  std::copy(p + layout::kBaseName, p + layout::kBaseName + layout::kBaseNameSize,
            header.base_name.begin());
  header.begin_frame = get_u32(p + layout::kBeginFrame);
  header.last_frame = get_u32(p + layout::kLastFrame);
  header.free_frame = get_u32(p + layout::kFreeFrame);
  header.last_free_frame = get_u32(p + layout::kLastFreeFrame);
  header.end_frame = get_u32(p + layout::kEndFrame);
  header.max_msg = get_u32(p + layout::kMaxMsg);
  header.keep_days = get_u16(p + layout::kKeepDays);
  header.sz_sqhdr = get_u16(p + layout::kSzSqhdr);
  std::copy(p + layout::kTail, p + layout::kTail + layout::kTailSize, header.tail.begin());
  return true;
}

}  // namespace quelp
