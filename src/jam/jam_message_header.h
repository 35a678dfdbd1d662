// JamMessageHeader: the 76-byte record of one message in the JAM header file, followed
// there by its subfields; and the attribute bits of its attribute field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quelp {

namespace jam_message_header_layout {
inline constexpr size_t kSignature = 0;  // 4 bytes: 'J' 'A' 'M' 0
inline constexpr size_t kRevision = 4;
inline constexpr size_t kReservedWord = 6;
inline constexpr size_t kSubfieldLen = 8;
inline constexpr size_t kTimesRead = 12;
inline constexpr size_t kMsgidCrc = 16;
inline constexpr size_t kReplyCrc = 20;
inline constexpr size_t kReplyTo = 24;
inline constexpr size_t kReplyFirst = 28;
inline constexpr size_t kReplyNext = 32;
inline constexpr size_t kDateWritten = 36;
inline constexpr size_t kDateReceived = 40;
inline constexpr size_t kDateProcessed = 44;
inline constexpr size_t kMsgNum = 48;
inline constexpr size_t kAttribute = 52;
inline constexpr size_t kAttribute2 = 56;
inline constexpr size_t kTxtOffset = 60;
inline constexpr size_t kTxtLen = 64;
inline constexpr size_t kPasswordCrc = 68;
inline constexpr size_t kCost = 72;
inline constexpr size_t kSize = 76;
}  // namespace jam_message_header_layout

// Bits of JamMessageHeader::attribute.
inline constexpr uint32_t kJamAttrLocal = 0x00000001;
inline constexpr uint32_t kJamAttrPrivate = 0x00000004;
inline constexpr uint32_t kJamAttrReceived = 0x00000008;
inline constexpr uint32_t kJamAttrSent = 0x00000010;
inline constexpr uint32_t kJamAttrKillSent = 0x00000020;
inline constexpr uint32_t kJamAttrCrash = 0x00000100;
inline constexpr uint32_t kJamAttrFileRequest = 0x00001000;
inline constexpr uint32_t kJamAttrFileAttach = 0x00002000;
inline constexpr uint32_t kJamAttrReturnReceiptRequest = 0x00010000;
inline constexpr uint32_t kJamAttrAuditRequest = 0x00020000;
inline constexpr uint32_t kJamAttrTypeLocal = 0x00800000;
inline constexpr uint32_t kJamAttrTypeEcho = 0x01000000;
inline constexpr uint32_t kJamAttrTypeNetmail = 0x02000000;
inline constexpr uint32_t kJamAttrDeleted = 0x80000000;

struct JamMessageHeader {
  std::array<uint8_t, 4> signature{};
  uint16_t revision = 0;
  uint16_t reserved_word = 0;
  uint32_t subfield_len = 0;
  uint32_t times_read = 0;
  uint32_t msgid_crc = 0;
  uint32_t reply_crc = 0;
  uint32_t reply_to = 0;
  uint32_t reply_first = 0;
  uint32_t reply_next = 0;
  uint32_t date_written = 0;
  uint32_t date_received = 0;
  uint32_t date_processed = 0;
  uint32_t msg_num = 0;
  uint32_t attribute = 0;
  uint32_t attribute2 = 0;
  uint32_t txt_offset = 0;
  uint32_t txt_len = 0;
  uint32_t password_crc = 0;
  uint32_t cost = 0;
  bool operator==(const JamMessageHeader&) const = default;
};

// Writes the 76 bytes of the record; false (nothing written) when out is shorter.
bool encode_jam_message_header(const JamMessageHeader& header, std::span<uint8_t> out);
// Reads the record from the first 76 bytes; false when fewer are given.
bool decode_jam_message_header(std::span<const uint8_t> in, JamMessageHeader& header);

}  // namespace quelp
