// The stored message file of a *.MSG directory base: the 190-byte header and its fields,
// the attribute bits, the header's date texts, the address control lines and file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/netmail_address_lines.h"
#include "support/date_time.h"
#include "support/fido_address.h"

namespace quelp {

// Header layout: offset and width of every field. Numbers are unsigned little-endian.
inline constexpr int32_t kHeaderSize = 190;
inline constexpr int32_t kFromNameOffset = 0;
inline constexpr int32_t kFromNameWidth = 36;
inline constexpr int32_t kToNameOffset = 36;
inline constexpr int32_t kToNameWidth = 36;
inline constexpr int32_t kSubjectOffset = 72;
inline constexpr int32_t kSubjectWidth = 72;
inline constexpr int32_t kDateFieldOffset = 144;
inline constexpr int32_t kDateFieldWidth = 20;
inline constexpr int32_t kTimesReadOffset = 164;
inline constexpr int32_t kDestNodeOffset = 166;
inline constexpr int32_t kOrigNodeOffset = 168;
inline constexpr int32_t kCostOffset = 170;
inline constexpr int32_t kOrigNetOffset = 172;
inline constexpr int32_t kDestNetOffset = 174;
inline constexpr int32_t kDateWrittenOffset = 176;
inline constexpr int32_t kDateArrivedOffset = 180;
inline constexpr int32_t kReplyToOffset = 184;
inline constexpr int32_t kAttributeOffset = 186;
inline constexpr int32_t kFirstReplyOffset = 188;
inline constexpr int32_t kWordWidth = 2;
inline constexpr int32_t kPackedTimeWidth = 4;

// Longest texts of the text fields; each is stored with one NUL behind it.
inline constexpr size_t kFromNameMax = kFromNameWidth - 1;
inline constexpr size_t kToNameMax = kToNameWidth - 1;
inline constexpr size_t kSubjectMax = kSubjectWidth - 1;

// The date field is written in two pieces: "DD Mon YY  " and "HH:MM:SS" with a NUL.
inline constexpr int32_t kHeaderDatePartOffset = kDateFieldOffset;
inline constexpr int32_t kHeaderDatePartWidth = 11;
inline constexpr int32_t kHeaderTimePartOffset = kDateFieldOffset + kHeaderDatePartWidth;
inline constexpr int32_t kHeaderTimePartWidth = 8;

// The body starts right behind the header and ends with one NUL.
inline constexpr int32_t kBodyStart = kHeaderSize;
inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;
inline constexpr char kSoftCarriageReturn = static_cast<char>(141);

// Attribute word bits.
inline constexpr uint16_t kMsgPrivate = 0x0001;
inline constexpr uint16_t kMsgCrash = 0x0002;
inline constexpr uint16_t kMsgReceived = 0x0004;
inline constexpr uint16_t kMsgSent = 0x0008;
inline constexpr uint16_t kMsgFileAttach = 0x0010;
inline constexpr uint16_t kMsgKillSent = 0x0080;
inline constexpr uint16_t kMsgLocal = 0x0100;
inline constexpr uint16_t kMsgFileRequest = 0x0800;
inline constexpr uint16_t kMsgReturnReceiptRequest = 0x1000;
inline constexpr uint16_t kMsgIsReturnReceipt = 0x2000;
inline constexpr uint16_t kMsgAuditRequest = 0x4000;

// Message numbers and the files of the directory.
inline constexpr int32_t kLowestMessageNumber = 1;
inline constexpr int32_t kHighestMessageNumber = 31999;
// Tossers keep their high-water mark in 1.msg: it is no message to walk or to search, and
// the writer never stores under it; loading it by its number still works.
inline constexpr int32_t kHighWaterMarkNumber = 1;
inline constexpr char kMessageFilePattern[] = "*.MSG";  // matched ignoring case
inline constexpr char kMessageFileExtension[] = ".msg";
inline constexpr char kLastReadFileName[] = "LastRead";
inline constexpr int32_t kLastReadEntryWidth = 2;

// The date and time a message reads back with when its date field is unreadable.
inline constexpr char kUnreadableDateText[] = "09-06-89";
inline constexpr char kUnreadableTimeText[] = "19:76";

// The header as a record, for writing and checking whole headers. Text fields keep at
// most their longest text; encoding fills the rest of each field with zero bytes.
struct StoredHeader {
  std::string from_name;
  std::string to_name;
  std::string subject;
  std::string date_field;  // at most 19 characters
  uint16_t times_read = 0;
  uint16_t dest_node = 0;
  uint16_t orig_node = 0;
  uint16_t cost = 0;
  uint16_t orig_net = 0;
  uint16_t dest_net = 0;
  PackedDosTime date_written = 0;
  PackedDosTime date_arrived = 0;
  uint16_t reply_to = 0;
  uint16_t attributes = 0;
  uint16_t first_reply = 0;
};

void encode_stored_header(const StoredHeader& header, uint8_t* out);  // kHeaderSize bytes
StoredHeader decode_stored_header(const uint8_t* in);                 // kHeaderSize bytes

// The 11 bytes "DD Mon YY  " of the date field, from a date text MM-DD-YY.
std::string header_date_part(std::string_view date_text);
// The 8 bytes "HH:MM:SS" of the date field, from a time text HH:MM or HH:MM:SS.
std::string header_time_part(std::string_view time_text);
// The date-written value from the date text MM-DD-YY and time text HH:MM (seconds 0);
// years up to 79 are 20YY, later ones 19YY.
PackedDosTime date_written_value(std::string_view date_text, std::string_view time_text);
// 1 to 12 for "JAN" to "DEC" in any case, otherwise 0.
int month_number(std::string_view abbreviation);
// Reads the date field (raw bytes, up to its first NUL) in any of its four written forms
// into a date text MM-DD-YY and a time text HH:MM; false when it has none of them.
bool parse_header_date_field(std::string_view field, std::string& date_text,
                             std::string& time_text);

inline bool is_message_number(int32_t number) {
  return number >= kLowestMessageNumber && number <= kHighestMessageNumber;
}

// "<n>.msg", the name new messages are saved under.
std::string message_file_name(int32_t number);
// The message number a file name stands for (its part before the first "." is a decimal
// number from 1 to 31999), or 0 when the file is not a message of the base.
int32_t message_number_of(std::string_view file_name);

}  // namespace quelp
