// Date and time: the local clock in packed DOS form, conversions between packed form,
// Julian day numbers and Unix seconds, and the date and time texts of messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelp {

struct DateTimeParts {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  bool operator==(const DateTimeParts&) const = default;
};

using PackedDosTime = uint32_t;

PackedDosTime now_packed();
PackedDosTime pack_dos_time(const DateTimeParts& parts);
DateTimeParts unpack_dos_time(PackedDosTime packed);
int32_t date_to_julian_day(const DateTimeParts& date);
void julian_day_to_date(int32_t day_number, uint16_t& year, uint16_t& month, uint16_t& day);
DateTimeParts unix_to_date_time(int32_t seconds);
int32_t date_time_to_unix(const DateTimeParts& parts);
int32_t packed_to_unix(PackedDosTime packed);
std::string packed_date_text(PackedDosTime packed);  // MM-DD-YY
std::string packed_time_text(PackedDosTime packed);  // HH:MM:SS
std::string format_date_time(std::string_view mask, const DateTimeParts& parts);
// The date and time of a message's date text MM-DD-YY and time text HH:MM (anything after
// the minutes, seconds included, is ignored; the seconds are 0). Each two-character field
// is read as a number with blanks trimmed, 0 when it is none or missing; years up to 79
// are 20YY, later ones 19YY.
DateTimeParts parse_date_time_texts(std::string_view date_text, std::string_view time_text);
// A time text with a one-digit hour written with a leading zero instead of a blank
// (" 8:07" gives "08:07"); other texts are given back as they are.
std::string zero_padded_time(std::string_view time_text);
std::string month_abbreviation(int16_t month);

}  // namespace quelp
