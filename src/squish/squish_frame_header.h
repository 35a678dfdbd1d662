// SquishFrameHeader: the 28-byte record in front of every frame of a Squish data file:
// the links of its list, its sizes and whether it holds a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quelp {

namespace squish_frame_header_layout {
inline constexpr size_t kId = 0;
inline constexpr size_t kNextFrame = 4;
inline constexpr size_t kPrevFrame = 8;
inline constexpr size_t kFrameLength = 12;
inline constexpr size_t kMsgLength = 16;
inline constexpr size_t kClen = 20;
inline constexpr size_t kFrameType = 24;  // u16
inline constexpr size_t kReserved = 26;   // u16
inline constexpr size_t kSize = 28;
}  // namespace squish_frame_header_layout

inline constexpr uint32_t kSquishFrameId = 0xAFAE4453;

// Values of frame_type.
inline constexpr uint16_t kSquishFrameNormal = 0;
inline constexpr uint16_t kSquishFrameFree = 1;
inline constexpr uint16_t kSquishFrameCompressed = 2;  // read by nothing, written by nothing
inline constexpr uint16_t kSquishFrameUpdating = 3;

struct SquishFrameHeader {
  uint32_t id = 0;
  uint32_t next_frame = 0;
  uint32_t prev_frame = 0;
  // The bytes behind the frame header that the frame owns; msg_length of them are used:
  // the message header, clen bytes of control information and the text.
  uint32_t frame_length = 0;
  uint32_t msg_length = 0;
  uint32_t clen = 0;
  uint16_t frame_type = 0;
  uint16_t reserved = 0;
  bool operator==(const SquishFrameHeader&) const = default;
};

// Writes the 28 bytes of the record; false (nothing written) when out is shorter.
bool encode_squish_frame_header(const SquishFrameHeader& header, std::span<uint8_t> out);
// Reads the record from the first 28 bytes; false when fewer are given.
bool decode_squish_frame_header(std::span<const uint8_t> in, SquishFrameHeader& header);

}  // namespace quelp
