// JamLastReadRecord: the 16-byte record of the JAM last-read file, one per user number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quelp {

namespace jam_last_read_record_layout {
inline constexpr size_t kUserCrc = 0;
inline constexpr size_t kUserId = 4;
inline constexpr size_t kLastReadMsg = 8;
inline constexpr size_t kHighReadMsg = 12;
inline constexpr size_t kSize = 16;
}  // namespace jam_last_read_record_layout

struct JamLastReadRecord {
  uint32_t user_crc = 0;
  uint32_t user_id = 0;
  uint32_t last_read_msg = 0;
  uint32_t high_read_msg = 0;
  bool operator==(const JamLastReadRecord&) const = default;
};

bool encode_jam_last_read_record(const JamLastReadRecord& record, std::span<uint8_t> out);
bool decode_jam_last_read_record(std::span<const uint8_t> in, JamLastReadRecord& record);

}  // namespace quelp
