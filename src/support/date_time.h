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
std::string month_abbreviation(int16_t month);

}  // namespace quelp
