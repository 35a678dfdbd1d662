// JamIndexRecord: the 8-byte record of the JAM index file; record n belongs to message
// number base_msg_num + n and points at its header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quelp {

namespace jam_index_record_layout {
inline constexpr size_t kToCrc = 0;
inline constexpr size_t kHdrOffset = 4;
inline constexpr size_t kSize = 8;
}  // namespace jam_index_record_layout

// Both fields of the record of a deleted message.
inline constexpr uint32_t kJamIndexDeleted = 0xFFFFFFFF;

struct JamIndexRecord {
  uint32_t to_crc = 0;
  uint32_t hdr_offset = 0;
  bool operator==(const JamIndexRecord&) const = default;

  // The record points at a header: its offset, unsigned, is not the 0xFFFFFFFF of a
  // deleted message. The recipient CRC tells nothing: 0xFFFFFFFF is also the CRC of an
  // empty recipient name.
  bool is_present() const { return hdr_offset != kJamIndexDeleted; }
  // The record stands for a message in a header file of header_size bytes: it is present
  // and points at a whole message header behind the base header's 1024 bytes. One that
  // points into the base header or beyond the file is damage.
  bool points_at_header(int64_t header_size) const;
};

bool encode_jam_index_record(const JamIndexRecord& record, std::span<uint8_t> out);
bool decode_jam_index_record(std::span<const uint8_t> in, JamIndexRecord& record);

}  // namespace quelp
