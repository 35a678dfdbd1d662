// JamBaseHeader: the 1024-byte record at the start of a JAM header file, with the
// counters of the base and the number of its first message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quelp {

namespace jam_base_header_layout {
inline constexpr size_t kSignature = 0;  // 4 bytes: 'J' 'A' 'M' 0
inline constexpr size_t kDateCreated = 4;
inline constexpr size_t kModCounter = 8;
inline constexpr size_t kActiveMsgs = 12;
inline constexpr size_t kPasswordCrc = 16;
inline constexpr size_t kBaseMsgNum = 20;
inline constexpr size_t kReserved = 24;
inline constexpr size_t kReservedSize = 1000;
inline constexpr size_t kSize = 1024;
}  // namespace jam_base_header_layout

inline constexpr std::array<uint8_t, 4> kJamSignature = {'J', 'A', 'M', 0};

struct JamBaseHeader {
  std::array<uint8_t, 4> signature{};
  uint32_t date_created = 0;
  uint32_t mod_counter = 0;
  uint32_t active_msgs = 0;
  uint32_t password_crc = 0;
  uint32_t base_msg_num = 0;
  std::array<uint8_t, jam_base_header_layout::kReservedSize> reserved{};
};

// The header of a newly created base: signature, creation time, no password, first
// message number 1, counters and reserved bytes zero.
JamBaseHeader new_jam_base_header(uint32_t date_created);

// Writes the 1024 bytes of the record; false (nothing written) when out is shorter.
bool encode_jam_base_header(const JamBaseHeader& header, std::span<uint8_t> out);
// Reads the record from the first 1024 bytes; false when fewer are given.
bool decode_jam_base_header(std::span<const uint8_t> in, JamBaseHeader& header);

}  // namespace quelp
