/*
 * Converts the base header between struct and 1024-byte record field by field at fixed offsets, so
 * struct padding stays out of the file. JamBase decodes on open and lock, and encodes on the last
 * unlock.
 */
#include "jam/jam_base_header.h"

#include <algorithm>

#include "support/little_endian.h"

namespace quelp {

namespace layout = jam_base_header_layout;

JamBaseHeader new_jam_base_header(uint32_t date_created) {
  JamBaseHeader header;
  header.signature = kJamSignature;
  header.date_created = date_created;
  header.password_crc = 0xFFFFFFFF;
  // Message number is index position plus this value, so an empty base answers 0 + 1 - 1 = 0 as
  // its highest number.
  header.base_msg_num = 1;
  return header;
}

bool encode_jam_base_header(const JamBaseHeader& header, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  uint8_t* p = out.data();
  std::copy(header.signature.begin(), header.signature.end(), p + layout::kSignature);
  put_u32(p + layout::kDateCreated, header.date_created);
  put_u32(p + layout::kModCounter, header.mod_counter);
  put_u32(p + layout::kActiveMsgs, header.active_msgs);
  put_u32(p + layout::kPasswordCrc, header.password_crc);
  put_u32(p + layout::kBaseMsgNum, header.base_msg_num);
  // Carried through unchanged from decoding, so bytes without a field here survive a lock and
  // unlock.
  std::copy(header.reserved.begin(), header.reserved.end(), p + layout::kReserved);
  return true;
}

bool decode_jam_base_header(std::span<const uint8_t> in, JamBaseHeader& header) {
  if (in.size() < layout::kSize) return false;
  const uint8_t* p = in.data();
  // Copied without comparison: open_base skips the lock byte, leaving the first byte 0 until
  // lock_base reads the whole record.
  std::copy(p + layout::kSignature, p + layout::kSignature + header.signature.size(),
            header.signature.begin());
  header.date_created = get_u32(p + layout::kDateCreated);
  header.mod_counter = get_u32(p + layout::kModCounter);
  header.active_msgs = get_u32(p + layout::kActiveMsgs);
  header.password_crc = get_u32(p + layout::kPasswordCrc);
  header.base_msg_num = get_u32(p + layout::kBaseMsgNum);
  std::copy(p + layout::kReserved, p + layout::kReserved + layout::kReservedSize,
            header.reserved.begin());
  return true;
}

}  // namespace quelp
