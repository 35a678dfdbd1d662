/*
 * Converts a message's header fields to and from the 238-byte record. The two directions mirror
 * each other through paired helpers for texts, addresses and time stamps, so a change to one of a
 * pair needs the same change in the other. A short span is refused before anything is written or
 * read.
 */
#include "squish/squish_message_header.h"

#include <algorithm>

#include "support/little_endian.h"

namespace quelp {

namespace layout = squish_message_header_layout;

namespace {

// Zeroing the whole field first clears what the buffer held and supplies the ending NUL. With size
// 36 and longest 35, a 40-character name keeps 35 characters and one NUL.
void put_text(uint8_t* field, size_t size, const std::string& text, size_t longest) {
  std::fill(field, field + size, uint8_t{0});
  const size_t n = std::min(text.size(), longest);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), field);
}

// Without a NUL, find gives the field's end, so a full field is read whole and never past it.
std::string get_text(const uint8_t* field, size_t size) {
  const uint8_t* end = std::find(field, field + size, uint8_t{0});
  return std::string(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field));
}

void put_address(uint8_t* p, const FidoAddress& a) {
  put_u16(p, a.zone);
  put_u16(p + 2, a.net);
  put_u16(p + 4, a.node);
  put_u16(p + 6, a.point);
}

FidoAddress get_address(const uint8_t* p) {
  return FidoAddress{get_u16(p), get_u16(p + 2), get_u16(p + 4), get_u16(p + 6)};
}

// The high half, the date word, goes first: 0x58C16000 is stored as the word 0x58C1, then 0x6000.
// Writing it as one little-endian u32 would swap the two.
void put_stamp(uint8_t* p, PackedDosTime stamp) {
  put_u16(p, static_cast<uint16_t>(stamp >> 16));
  put_u16(p + 2, static_cast<uint16_t>(stamp & 0xFFFF));
}

PackedDosTime get_stamp(const uint8_t* p) {
  return (static_cast<uint32_t>(get_u16(p)) << 16) | get_u16(p + 2);
}

}  // namespace

bool encode_squish_message_header(const SquishMessageHeader& header, std::span<uint8_t> out) {
  if (out.size() < layout::kSize) return false;
  uint8_t* p = out.data();
  put_u32(p + layout::kAttribute, header.attribute);
  put_text(p + layout::kFrom, layout::kFromSize, header.from, layout::kFromSize - 1);
  put_text(p + layout::kTo, layout::kToSize, header.to, layout::kToSize - 1);
  put_text(p + layout::kSubject, layout::kSubjectSize, header.subject, layout::kSubjectSize - 1);
  put_address(p + layout::kOrig, header.orig);
  put_address(p + layout::kDest, header.dest);
  put_stamp(p + layout::kDateWritten, header.date_written);
  put_stamp(p + layout::kDateArrived, header.date_arrived);
  put_u16(p + layout::kUtcOffset, static_cast<uint16_t>(header.utc_offset));
  put_u32(p + layout::kReplyTo, header.reply_to);
  for (size_t i = 0; i < layout::kReplyCount; ++i) {
    put_u32(p + layout::kReplies + 4 * i, header.replies[i]);
  }
  put_u32(p + layout::kUid, header.uid);
  // The limit is the full field here, not one less. The text save_message builds, "DD Mon YY
  // HH:MM:SS", has 19 characters, so one NUL still follows it.
  put_text(p + layout::kFtscDate, layout::kFtscDateSize, header.ftsc_date, layout::kFtscDateSize);
  return true;
}

bool decode_squish_message_header(std::span<const uint8_t> in, SquishMessageHeader& header) {
  if (in.size() < layout::kSize) return false;
  const uint8_t* p = in.data();
  header.attribute = get_u32(p + layout::kAttribute);
  header.from = get_text(p + layout::kFrom, layout::kFromSize);
  header.to = get_text(p + layout::kTo, layout::kToSize);
  header.subject = get_text(p + layout::kSubject, layout::kSubjectSize);
  header.orig = get_address(p + layout::kOrig);
  header.dest = get_address(p + layout::kDest);
  header.date_written = get_stamp(p + layout::kDateWritten);
  header.date_arrived = get_stamp(p + layout::kDateArrived);
  header.utc_offset = static_cast<int16_t>(get_u16(p + layout::kUtcOffset));
  header.reply_to = get_u32(p + layout::kReplyTo);
  for (size_t i = 0; i < layout::kReplyCount; ++i) {
    header.replies[i] = get_u32(p + layout::kReplies + 4 * i);
  }
  header.uid = get_u32(p + layout::kUid);
  header.ftsc_date = get_text(p + layout::kFtscDate, layout::kFtscDateSize);
  return true;
}

}  // namespace quelp
