// Encoding and decoding of the stored message file's header fields and texts.
#include "msgdir/stored_message.h"

#include <cstring>

#include "msgbase/message_base.h"
#include "support/date_time.h"
#include "support/little_endian.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// Clears the whole field first, so a shorter text leaves nothing of an earlier value behind it. At
// most width - 1 bytes are copied, which keeps a closing NUL in the field however long the text
// is. The width must be at least 1, since width - 1 becomes an unsigned size.
void put_text(uint8_t* out, int32_t offset, int32_t width, std::string_view text) {
  std::memset(out + offset, 0, static_cast<size_t>(width));
  const size_t n = std::min(text.size(), static_cast<size_t>(width - 1));
  std::memcpy(out + offset, text.data(), n);
}

// Stops at the first NUL or after width - 1 bytes, so a field filled to its last byte without a
// NUL still ends inside its own width.
std::string get_text(const uint8_t* in, int32_t offset, int32_t width) {
  const char* p = reinterpret_cast<const char*>(in + offset);
  size_t n = 0;
  while (n < static_cast<size_t>(width - 1) && p[n] != '\0') ++n;
  return std::string(p, n);
}

// Character i (from 0) of a text; a blank where the text is too short.
char char_at(std::string_view text, size_t i) {
  return i < text.size() ? text[i] : ' ';
}

// Characters first..last (counted from 1) of a text, blanks where it is too short.
std::string piece(std::string_view text, size_t first, size_t last) {
  std::string result;
  for (size_t i = first; i <= last; ++i) result.push_back(char_at(text, i - 1));
  return result;
}

// Gives two digits even for a name that month_number does not know: its 0 becomes "00", so an
// unknown month does not make the date field unreadable.
std::string two_digit_month(std::string_view abbreviation) {
  const int month = month_number(abbreviation);
  // Inserted rather than written "0" + text: GCC 12 at -O3 reports a false -Wrestrict
  // overlap in the inlined concatenation.
  std::string text = long_to_text(month);
  if (month < 10) text.insert(0, 1, '0');
  return text;
}

}  // namespace

// No length is passed: out must have room for every field at its offset. Bytes that belong to no
// field keep the value they had.
void encode_stored_header(const StoredHeader& header, uint8_t* out) {
  put_text(out, kFromNameOffset, kFromNameWidth, header.from_name);
  put_text(out, kToNameOffset, kToNameWidth, header.to_name);
  put_text(out, kSubjectOffset, kSubjectWidth, header.subject);
  put_text(out, kDateFieldOffset, kDateFieldWidth, header.date_field);
  put_u16(out + kTimesReadOffset, header.times_read);
  put_u16(out + kDestNodeOffset, header.dest_node);
  put_u16(out + kOrigNodeOffset, header.orig_node);
  put_u16(out + kCostOffset, header.cost);
  put_u16(out + kOrigNetOffset, header.orig_net);
  put_u16(out + kDestNetOffset, header.dest_net);
  put_u32(out + kDateWrittenOffset, header.date_written);
  put_u32(out + kDateArrivedOffset, header.date_arrived);
  put_u16(out + kReplyToOffset, header.reply_to);
  put_u16(out + kAttributeOffset, header.attributes);
  put_u16(out + kFirstReplyOffset, header.first_reply);
}

StoredHeader decode_stored_header(const uint8_t* in) {
  StoredHeader header;
  header.from_name = get_text(in, kFromNameOffset, kFromNameWidth);
  header.to_name = get_text(in, kToNameOffset, kToNameWidth);
  header.subject = get_text(in, kSubjectOffset, kSubjectWidth);
  header.date_field = get_text(in, kDateFieldOffset, kDateFieldWidth);
  header.times_read = get_u16(in + kTimesReadOffset);
  header.dest_node = get_u16(in + kDestNodeOffset);
  header.orig_node = get_u16(in + kOrigNodeOffset);
  header.cost = get_u16(in + kCostOffset);
  header.orig_net = get_u16(in + kOrigNetOffset);
  header.dest_net = get_u16(in + kDestNetOffset);
  header.date_written = get_u32(in + kDateWrittenOffset);
  header.date_arrived = get_u32(in + kDateArrivedOffset);
  header.reply_to = get_u16(in + kReplyToOffset);
  header.attributes = get_u16(in + kAttributeOffset);
  header.first_reply = get_u16(in + kFirstReplyOffset);
  return header;
}

std::string header_date_part(std::string_view date_text) {
  const int16_t month = static_cast<int16_t>(read_trimmed_number(piece(date_text, 1, 2)));
  // "03-13-95" gives "13 Mar 95" and two blanks, 11 characters in all. The time put after it thus
  // starts at character 12, where parse_header_date_field looks for it in its first layout.
  return piece(date_text, 4, 5) + " " + month_abbreviation(month) + " " + piece(date_text, 7, 8) +
         "  ";
}

std::string header_time_part(std::string_view time_text) {
  // The time text carries no seconds, so they are written as zero: "14:05" becomes "14:05:00"
  // before the cut.
  return cut_text(std::string(time_text) + ":00", kHeaderTimePartWidth);
}

PackedDosTime date_written_value(std::string_view date_text, std::string_view time_text) {
  return pack_dos_time(parse_date_time_texts(date_text, time_text));
}

// Compares the whole word in any letter case, and returns 0 when no month matches.
int month_number(std::string_view abbreviation) {
  const std::string upper = upper_case(abbreviation);
  for (int16_t month = 1; month <= 12; ++month) {
    if (upper == upper_case(month_abbreviation(month))) return month;
  }
  return 0;
}

// Tells the layouts apart by the characters at fixed positions. The two results are set only on
// success; on false they keep their old values, and the caller has to supply its own.
bool parse_header_date_field(std::string_view field, std::string& date_text,
                             std::string& time_text) {
  std::string text(field.substr(0, std::min(field.size(), size_t{kDateFieldWidth})));
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  // Padding to the full width lets the position tests below index a short or empty field without
  // running past its end.
  text.resize(kDateFieldWidth, ' ');

  auto at = [&text](size_t position) { return text[position - 1]; };
  std::string date;
  std::string time;
  // This test must come before the next one, which would also accept this layout and take the time
  // one character too early. In "13 Mar 95 14:05" character 11 is already the "1" of the hour, so
  // that text falls through.
  if (at(3) == ' ' && at(11) == ' ') {
    // DD Mon YY  HH:MM:SS
    time = piece(text, 12, 16);
    date = two_digit_month(piece(text, 4, 6)) + "-" + piece(text, 1, 2) + "-" + piece(text, 8, 9);
  } else if (at(3) == ' ') {
    // DD Mon YY HH:MM
    time = piece(text, 11, 15);
    date = two_digit_month(piece(text, 4, 6)) + "-" + piece(text, 1, 2) + "-" + piece(text, 8, 9);
  } else if (at(4) == ' ') {
    // Www DD Mon YY HH:MM
    time = piece(text, 15, 19);
    date =
        two_digit_month(piece(text, 8, 10)) + "-" + piece(text, 5, 6) + "-" + piece(text, 12, 13);
  } else if (at(3) == '-') {
    // DD-MM-YYYY HH:MM: day and month change places to give MM-DD-YY.
    time = piece(text, 12, 16);
    // "13-03-1995 14:05" gives "03-" + "13-" + "95"; the century is dropped.
    date = piece(text, 4, 6) + piece(text, 1, 3) + piece(text, 9, 10);
  } else {
    return false;
  }
  for (char& c : time) {
    if (c == ' ') c = '0';
  }
  // A day padded with a blank gets its zero here: "03- 9-95" becomes "03-09-95".
  for (char& c : date) {
    if (c == ' ') c = '0';
  }
  if (date.size() != 8 || time.size() != 5) return false;
  date_text = date;
  time_text = time;
  return true;
}

std::string message_file_name(int32_t number) {
  return long_to_text(number) + kMessageFileExtension;
}

// Returns 0 for a name without a valid number. Leading zeros are accepted, so "0013.msg" gives 13,
// and what follows the first dot is not looked at.
int32_t message_number_of(std::string_view file_name) {
  const std::string_view stem = file_name.substr(0, file_name.find('.'));
  if (stem.empty()) return 0;
  int32_t number = 0;
  for (char c : stem) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
    // Checking after each digit, not once at the end, keeps a long run of digits from overflowing
    // the number.
    if (number > kHighestMessageNumber) return 0;
  }
  return number >= kLowestMessageNumber ? number : 0;
}

}  // namespace quelp
