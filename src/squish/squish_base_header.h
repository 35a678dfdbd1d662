// SquishBaseHeader: the 256-byte record at the start of a Squish data file (.sqd), with
// the message count, the next unique id and the ends of the frame lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quelp {

namespace squish_base_header_layout {
inline constexpr size_t kLen = 0;  // u16: the record's own size, 256
inline constexpr size_t kReserved = 2;
inline constexpr size_t kNumMsg = 4;
inline constexpr size_t kHighMsg = 8;
inline constexpr size_t kSkipMsg = 12;
inline constexpr size_t kHighWater = 16;
inline constexpr size_t kUid = 20;
inline constexpr size_t kBaseName = 24;  // 80 bytes
inline constexpr size_t kBaseNameSize = 80;
inline constexpr size_t kBeginFrame = 104;
inline constexpr size_t kLastFrame = 108;
inline constexpr size_t kFreeFrame = 112;
inline constexpr size_t kLastFreeFrame = 116;
inline constexpr size_t kEndFrame = 120;
inline constexpr size_t kMaxMsg = 124;
inline constexpr size_t kKeepDays = 128;  // u16
inline constexpr size_t kSzSqhdr = 130;   // u16: the frame header's size, 28
inline constexpr size_t kTail = 132;      // 124 reserved bytes
inline constexpr size_t kTailSize = 124;
inline constexpr size_t kSize = 256;
}  // namespace squish_base_header_layout

// The values of len and sz_sqhdr that a base this program reads and writes carries.
inline constexpr uint16_t kSquishBaseHeaderLen = 256;
inline constexpr uint16_t kSquishFrameHeaderLen = 28;

struct SquishBaseHeader {
  uint16_t len = 0;
  uint16_t reserved = 0;
  uint32_t num_msg = 0;
  uint32_t high_msg = 0;
  uint32_t skip_msg = 0;
  uint32_t high_water = 0;
  uint32_t uid = 0;
  std::array<uint8_t, squish_base_header_layout::kBaseNameSize> base_name{};
  uint32_t begin_frame = 0;
  uint32_t last_frame = 0;
  uint32_t free_frame = 0;
  uint32_t last_free_frame = 0;
  uint32_t end_frame = 0;
  uint32_t max_msg = 0;
  uint16_t keep_days = 0;
  uint16_t sz_sqhdr = 0;
  std::array<uint8_t, squish_base_header_layout::kTailSize> tail{};
  bool operator==(const SquishBaseHeader&) const = default;

  // The sizes this program knows: 256 for the record, 28 for a frame header.
  bool is_known_layout() const {
    return len == kSquishBaseHeaderLen && sz_sqhdr == kSquishFrameHeaderLen;
  }
};

// The header of an empty base: no messages, next unique id 1, no frames, the first frame
// to come right behind the header, and the base's name (cut to 79 bytes).
SquishBaseHeader new_squish_base_header(std::string_view name);

// Writes the 256 bytes of the record; false (nothing written) when out is shorter.
bool encode_squish_base_header(const SquishBaseHeader& header, std::span<uint8_t> out);
// Reads the record from the first 256 bytes; false when fewer are given.
bool decode_squish_base_header(std::span<const uint8_t> in, SquishBaseHeader& header);

}  // namespace quelp
