// JamSubfield: one variable-length field after a JAM message header (an 8-byte head of
// kind and data length, then the data), and the kinds this program writes and reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quelp {

namespace jam_subfield_layout {
inline constexpr size_t kLoId = 0;
inline constexpr size_t kHiId = 2;
inline constexpr size_t kDatLen = 4;
inline constexpr size_t kData = 8;
inline constexpr size_t kHeadSize = 8;
}  // namespace jam_subfield_layout

// Subfield kinds (lo_id).
inline constexpr uint16_t kJamSubOrigAddress = 0;
inline constexpr uint16_t kJamSubDestAddress = 1;
inline constexpr uint16_t kJamSubSenderName = 2;
inline constexpr uint16_t kJamSubRecipientName = 3;
inline constexpr uint16_t kJamSubMsgid = 4;
inline constexpr uint16_t kJamSubReply = 5;
inline constexpr uint16_t kJamSubSubject = 6;
inline constexpr uint16_t kJamSubPid = 7;
inline constexpr uint16_t kJamSubTrace = 8;
inline constexpr uint16_t kJamSubAttachedFile = 9;
inline constexpr uint16_t kJamSubRequestedFile = 11;
inline constexpr uint16_t kJamSubKludge = 2000;
inline constexpr uint16_t kJamSubSeenBy = 2001;
inline constexpr uint16_t kJamSubPath = 2002;
inline constexpr uint16_t kJamSubFlags = 2003;
inline constexpr uint16_t kJamSubTzutc = 2004;

struct JamSubfield {
  uint16_t lo_id = 0;
  uint16_t hi_id = 0;
  uint32_t dat_len = 0;
  // The data bytes present in the area decoded from: all dat_len of them, or fewer
  // when the area ends first (then complete is false).
  std::span<const uint8_t> data;
  bool complete = false;
};

// Writes head and data (hi_id 0) at the start of out; false (nothing written) when
// they do not fit.
bool encode_jam_subfield(uint16_t lo_id, std::string_view data, std::span<uint8_t> out);
// Reads the subfield that starts at offset in area; false when its 8-byte head does
// not lie wholly inside area.
bool decode_jam_subfield(std::span<const uint8_t> area, size_t offset, JamSubfield& subfield);

}  // namespace quelp
