// SquishMessageHeader: the 238-byte record behind a frame header that holds one message's
// header fields; and the attribute bits of its attribute field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "support/date_time.h"
#include "support/fido_address.h"

namespace quelp {

namespace squish_message_header_layout {
inline constexpr size_t kAttribute = 0;
inline constexpr size_t kFrom = 4;  // 36 bytes
inline constexpr size_t kFromSize = 36;
inline constexpr size_t kTo = 40;  // 36 bytes
inline constexpr size_t kToSize = 36;
inline constexpr size_t kSubject = 76;  // 72 bytes
inline constexpr size_t kSubjectSize = 72;
inline constexpr size_t kOrig = 148;  // zone, net, node, point: u16 each
inline constexpr size_t kDest = 156;
inline constexpr size_t kDateWritten = 164;  // the DOS date word, then the time word
inline constexpr size_t kDateArrived = 168;
inline constexpr size_t kUtcOffset = 172;  // i16
inline constexpr size_t kReplyTo = 174;
inline constexpr size_t kReplies = 178;  // 9 x u32
inline constexpr size_t kReplyCount = 9;
inline constexpr size_t kUid = 214;
inline constexpr size_t kFtscDate = 218;  // 20 bytes
inline constexpr size_t kFtscDateSize = 20;
inline constexpr size_t kSize = 238;
}  // namespace squish_message_header_layout

// Bits of SquishMessageHeader::attribute: the *.MSG attribute bits, and above them the
// two of Squish's own.
inline constexpr uint32_t kSquishAttrPrivate = 0x00000001;
inline constexpr uint32_t kSquishAttrCrash = 0x00000002;
inline constexpr uint32_t kSquishAttrRead = 0x00000004;
inline constexpr uint32_t kSquishAttrSent = 0x00000008;
inline constexpr uint32_t kSquishAttrFileAttach = 0x00000010;
inline constexpr uint32_t kSquishAttrKillSent = 0x00000080;
inline constexpr uint32_t kSquishAttrLocal = 0x00000100;
inline constexpr uint32_t kSquishAttrFileRequest = 0x00000800;
inline constexpr uint32_t kSquishAttrReturnReceiptRequest = 0x00001000;
inline constexpr uint32_t kSquishAttrIsReturnReceipt = 0x00002000;
inline constexpr uint32_t kSquishAttrAuditRequest = 0x00004000;
// Set by the scanner on a message it exported.
inline constexpr uint32_t kSquishAttrScanned = 0x00010000;
// The message carries a unique id: every message this program writes.
inline constexpr uint32_t kSquishAttrUid = 0x00020000;

struct SquishMessageHeader {
  uint32_t attribute = 0;
  // Texts as stored, without the NUL bytes that fill their fields.
  std::string from;
  std::string to;
  std::string subject;
  FidoAddress orig;
  FidoAddress dest;
  PackedDosTime date_written = 0;  // as PackedDosTime holds it: date word high, time low
  PackedDosTime date_arrived = 0;
  int16_t utc_offset = 0;
  uint32_t reply_to = 0;
  std::array<uint32_t, squish_message_header_layout::kReplyCount> replies{};
  uint32_t uid = 0;
  std::string ftsc_date;
  bool operator==(const SquishMessageHeader&) const = default;
};

// Writes the 238 bytes of the record, each text cut to leave at least one NUL in its
// field (the date text may fill its 20); false (nothing written) when out is shorter.
bool encode_squish_message_header(const SquishMessageHeader& header, std::span<uint8_t> out);
// Reads the record from the first 238 bytes, each text up to its first NUL or the end of
// its field; false when fewer are given.
bool decode_squish_message_header(std::span<const uint8_t> in, SquishMessageHeader& header);

}  // namespace quelp
