/*
 * Converts dates and times between packed DOS words, calendar fields, Julian day numbers, Unix
 * seconds and message texts. DateTimeParts is the hub: packed values are unpacked into it before
 * they become seconds or text, and Unix seconds pass through a Julian day number in both
 * directions. No time zone is applied, so local fields give seconds that count local time. The
 * functions keep no state and do not check that fields form a real date.
 */
#include "support/date_time.h"

#include <string>

#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// March 1 of year 0 has day of month 1 and so gets number 1721120, one more than this.
constexpr int32_t kJulianDayOfMarch1st0000 = 1721119;  // day 0 of the March-based count
constexpr int32_t kJulianDayOf1970 = 2440588;
constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kDaysPer400Years = 146097;
constexpr int32_t kDaysPer4Years = 1461;

// At least two digits, with a leading "0" for a one-digit value.
std::string two_digits(uint16_t value) {
  std::string text = long_to_text(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

// Overwrites text from pos on with field, never beyond the text's end.
void overwrite(std::string& text, size_t pos, const std::string& field) {
  for (size_t k = 0; k < field.size() && pos + k < text.size(); ++k) text[pos + k] = field[k];
}

}  // namespace

PackedDosTime now_packed() {
  // One clock reading holds the date and the time of day together.
  const ClockReading clock = platform_clock();
  DateTimeParts parts;
  parts.year = clock.year;
  parts.month = clock.month;
  parts.day = clock.day;
  parts.hour = clock.hour;
  parts.minute = clock.minute;
  parts.second = clock.second;
  return pack_dos_time(parts);
}

// The date word holds the year since 1980 in seven bits, the month in four and the day in five, so
// the year must lie in 1980 to 2107. Seconds are halved to fit five bits, and an odd second is
// lost: 13:45:31 gives 26624 + 1440 + 15 = 28079, which unpacks to 13:45:30.
PackedDosTime pack_dos_time(const DateTimeParts& parts) {
  const uint16_t date_word =
      static_cast<uint16_t>((parts.year - 1980) * 512 + parts.month * 32 + parts.day);
  const uint16_t time_word =
      static_cast<uint16_t>(parts.hour * 2048 + parts.minute * 32 + parts.second / 2);
  return (static_cast<uint32_t>(date_word) << 16) | time_word;
}

// A packed value of 0 gives 1980 with month 0 and day 0, which is no calendar date; callers get
// those zeros as they are.
DateTimeParts unpack_dos_time(PackedDosTime packed) {
  const uint16_t date_word = static_cast<uint16_t>(packed >> 16);
  const uint16_t time_word = static_cast<uint16_t>(packed & 0xFFFF);
  DateTimeParts parts;
  parts.year = static_cast<uint16_t>((date_word >> 9) + 1980);
  parts.month = (date_word >> 5) & 15;
  parts.day = date_word & 31;
  parts.hour = time_word >> 11;
  parts.minute = (time_word >> 5) & 63;
  parts.second = static_cast<uint16_t>((time_word & 31) * 2);
  return parts;
}

// The integer day count on a year that starts in March, so the leap day comes last.
int32_t date_to_julian_day(const DateTimeParts& date) {
  uint16_t y = date.year;
  uint32_t m = date.month;
  // January and February count as months 13 and 14 of the year before, so after the subtraction
  // March is 0 and February 11.
  if (m <= 2) {
    y = static_cast<uint16_t>(y - 1);
    m += 12;
  }
  m -= 3;
  const uint16_t c = y / 100;
  const uint16_t a = y % 100;
  // The terms are the days of whole centuries, of the years within the century and of the months
  // before this one; (153 * m + 2) / 5 gives 0, 31, 61, 92 for March to June. For 1970-01-01, c =
  // 19, a = 69 and m = 10 give 693960 + 25202 + 306 + 1 + 1721119 = 2440588.
  const uint32_t result = ((static_cast<uint32_t>(kDaysPer400Years) * c) >> 2) +
                          ((static_cast<uint32_t>(kDaysPer4Years) * a) >> 2) + (153 * m + 2) / 5 +
                          date.day + static_cast<uint32_t>(kJulianDayOfMarch1st0000);
  return static_cast<int32_t>(result);
}

// Undoes date_to_julian_day, working in quarter days so that the divisions by 146097 and 1461 stay
// exact. Day 2440588 gives j = 2877875, century 19, d = 102035, yy = 69, e = 307 and t = 1532,
// hence mm = 10 and dd = 1, which the last steps turn into 1970-01-01.
void julian_day_to_date(int32_t day_number, uint16_t& year, uint16_t& month, uint16_t& day) {
  const int32_t j = static_cast<int32_t>(
      (static_cast<uint32_t>(day_number) - static_cast<uint32_t>(kJulianDayOfMarch1st0000)) * 4u -
      1u);
  const int32_t century = j / kDaysPer400Years;
  // Setting the two low bits moves to the last quarter of the day, matching the - 1 in j.
  const int32_t d = (j % kDaysPer400Years) | 3;
  int32_t yy = d / kDaysPer4Years;
  const int32_t e = static_cast<int32_t>(static_cast<uint32_t>((d % kDaysPer4Years) + 4) >> 2);
  const int32_t t = static_cast<int32_t>(5u * static_cast<uint32_t>(e) - 3u);
  int16_t mm = static_cast<int16_t>(t / 153);
  const int16_t dd = static_cast<int16_t>(static_cast<int16_t>((t % 153) + 5) / 5);
  // Months 10 and 11 of the March-based year are January and February, which belong to the next
  // calendar year.
  if (mm >= 10) {
    yy += 1;
    mm = static_cast<int16_t>(mm - 12);
  }
  mm = static_cast<int16_t>(mm + 3);
  year = static_cast<uint16_t>(static_cast<uint32_t>(century) * 100u + static_cast<uint32_t>(yy));
  month = static_cast<uint16_t>(mm);
  day = static_cast<uint16_t>(dd);
}

DateTimeParts unix_to_date_time(int32_t seconds) {
  DateTimeParts parts;
  julian_day_to_date(seconds / kSecondsPerDay + kJulianDayOf1970, parts.year, parts.month,
                     parts.day);
  int32_t r = seconds % kSecondsPerDay;
  parts.hour = static_cast<uint16_t>(r / 3600);
  r %= 3600;
  parts.minute = static_cast<uint16_t>(r / 60);
  parts.second = static_cast<uint16_t>(r % 60);
  return parts;
}

// Unsigned arithmetic lets dates before 1970 wrap into the right negative result: 1969-12-31
// 23:59:59 gives -86400 + 86399 = -1. Results past the int32_t range, from January 2038 on, wrap
// as well.
int32_t date_time_to_unix(const DateTimeParts& parts) {
  const uint32_t days =
      static_cast<uint32_t>(date_to_julian_day(parts)) - static_cast<uint32_t>(kJulianDayOf1970);
  const uint32_t seconds = days * static_cast<uint32_t>(kSecondsPerDay) + parts.hour * 3600u +
                           parts.minute * 60u + parts.second;
  return static_cast<int32_t>(seconds);
}

// A packed 0 counts as month 0, day 0 of 1980, which the day count takes as 1979-11-30.
int32_t packed_to_unix(PackedDosTime packed) {
  return date_time_to_unix(unpack_dos_time(packed));
}

std::string packed_date_text(PackedDosTime packed) {
  const DateTimeParts parts = unpack_dos_time(packed);
  std::string year = pad_left(long_to_text(parts.year), ' ', 4);
  year = year.substr(2, 2);
  for (char& c : year) {
    if (c == ' ') c = '0';
  }
  return two_digits(parts.month) + "-" + two_digits(parts.day) + "-" + year;
}

std::string packed_time_text(PackedDosTime packed) {
  const DateTimeParts parts = unpack_dos_time(packed);
  return two_digits(parts.hour) + ":" + two_digits(parts.minute) + ":" + two_digits(parts.second);
}

std::string format_date_time(std::string_view mask, const DateTimeParts& parts) {
  std::string result(mask);
  // Tokens are sought in this upper-case copy, so the mask may use either case, and values already
  // written into result are never mistaken for tokens.
  const std::string key = upper_case(mask);

  const std::string day = pad_left(long_to_text(parts.day), '0', 2);
  const std::string month = pad_left(long_to_text(parts.month), '0', 2);
  std::string year = pad_left(long_to_text(parts.year), '0', 4);
  // The hour alone is padded with a blank, so 8 fills "HH" as " 8"; zero_padded_time turns that
  // into "08".
  const std::string hour = pad_left(long_to_text(parts.hour), ' ', 2);
  const std::string minute = pad_left(long_to_text(parts.minute), '0', 2);
  const std::string second = pad_left(long_to_text(parts.second), '0', 2);
  const std::string month_name = month_abbreviation(static_cast<int16_t>(parts.month));
  // The year field must fit its token, since overwrite would otherwise run on into the text after
  // "YY".
  if (key.find("YYYY") == std::string::npos) year = year.substr(2, 2);

  // Only the first occurrence of each token is filled in; "YY" also matches inside "YYYY".
  const struct {
    const char* token;
    const std::string& field;
  } fields[] = {{"DD", day},    {"YY", year},   {"MM", month},      {"HH", hour},
                {"SS", second}, {"II", minute}, {"NNN", month_name}};
  for (const auto& f : fields) {
    const size_t pos = key.find(f.token);
    if (pos != std::string::npos) overwrite(result, pos, f.field);
  }
  return result;
}

DateTimeParts parse_date_time_texts(std::string_view date_text, std::string_view time_text) {
  // The two characters of a text from pos on; fewer, or none, where the text is shorter.
  auto field = [](std::string_view text, size_t pos) {
    // substr throws when pos lies past the end, so a short text is given an empty field instead.
    return static_cast<int32_t>(
        read_trimmed_number(pos < text.size() ? text.substr(pos, 2) : std::string_view()));
  };
  const int32_t year = field(date_text, 6);
  DateTimeParts parts;
  // Years 80 to 99 become 1980 to 1999 and 0 to 79 become 2000 to 2079, all within what
  // pack_dos_time can hold.
  parts.year = static_cast<uint16_t>(year <= 79 ? 2000 + year : 1900 + year);
  parts.month = static_cast<uint16_t>(field(date_text, 0));
  parts.day = static_cast<uint16_t>(field(date_text, 3));
  parts.hour = static_cast<uint16_t>(field(time_text, 0));
  parts.minute = static_cast<uint16_t>(field(time_text, 3));
  parts.second = 0;
  return parts;
}

std::string zero_padded_time(std::string_view time_text) {
  std::string text(time_text);
  // The digit test leaves a blank time field alone.
  if (text.size() >= 2 && text[0] == ' ' && text[1] >= '0' && text[1] <= '9') text[0] = '0';
  return text;
}

std::string month_abbreviation(int16_t month) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Month 0 from an empty packed date ends here, and the three characters still fill an "NNN"
  // token.
  if (month < 1 || month > 12) return "???";
  return kNames[month - 1];
}

}  // namespace quelp
