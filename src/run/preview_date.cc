// The preview's date.
#include "run/preview_date.h"

#include <array>

#include "support/platform.h"

namespace quelp {

namespace {

// Checks a typed date such as 2026-12-24, works out its weekday, and writes a date back as text
// with the weekday's name; today's date comes from the clock instead. Parsing goes from layout to
// digits to calendar ranges, and the helpers for month length and weekday rely on those earlier
// checks. Weekdays count from 0 for Sunday throughout, as this table is indexed by them, including
// the one the clock gives.
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A century year is a leap year only when 400 divides it: 2000 has a 29 February, 1900 has none.
bool is_leap_year(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, because it indexes the table without a check.
unsigned days_in_month(unsigned year, unsigned month) {
  constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Day of the week of a Gregorian date, 0 Sunday (Sakamoto's method).
uint16_t weekday_of(unsigned year, unsigned month, unsigned day) {
  constexpr std::array<unsigned, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year. A year of 0 would wrap around here.
  if (month < 3) --year;
  // For 2026-12-24 the sum is 2026 + 506 - 20 + 5 + 4 + 24 = 2545, which leaves 4 when divided by
  // 7: Thursday.
  return static_cast<uint16_t>(
      (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

// The caller must make sure that the text reaches start + count. On false, value holds the digits
// read so far.
bool read_digits(std::string_view text, size_t start, size_t count, unsigned& value) {
  value = 0;
  for (size_t i = start; i < start + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return true;
}

std::string two_digits(unsigned value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

bool parse_preview_date(std::string_view text, PreviewDate& date) {
  unsigned year = 0;
  unsigned month = 0;
  unsigned day = 0;
  // The length is tested first, which keeps the fixed positions used here and below inside the
  // text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!read_digits(text, 0, 4, year) || !read_digits(text, 5, 2, month) ||
      !read_digits(text, 8, 2, day)) {
    return false;
  }
  // The month's range is tested before days_in_month uses it.
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) {
    return false;
  }
  // The caller's date is written only after every check has passed.
  date.year = static_cast<uint16_t>(year);
  date.month = static_cast<uint16_t>(month);
  date.day = static_cast<uint16_t>(day);
  date.weekday = weekday_of(year, month, day);
  return true;
}

PreviewDate today_preview_date() {
  const ClockReading now = platform_clock();
  return PreviewDate{now.year, now.month, now.day, now.weekday};
}

std::string preview_date_text(const PreviewDate& date) {
  std::string year = std::to_string(date.year);
  // Padded with a count rather than insert(0, "0"), which GCC 12 at -O3 reports as a
  // false -Wrestrict overlap.
  std::string text(year.size() < 4 ? 4 - year.size() : 0, '0');
  text += year;
  text += '-';
  text += two_digits(date.month);
  text += '-';
  text += two_digits(date.day);
  text += " (";
  text += kWeekdayNames[date.weekday];
  text += ')';
  return text;
}

}  // namespace quelp
