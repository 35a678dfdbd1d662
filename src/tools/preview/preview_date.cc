// The preview's date.
#include "tools/preview/preview_date.h"

#include <array>

#include "support/platform.h"

namespace quelp {

namespace {

// Reads dates and months typed by the user, works out month lengths and weekdays, and writes dates
// back as text. Reading goes in two steps: first the exact form (length, dashes, digits), then the
// calendar, so each kind of mistake gets its own words. Results reach the caller's variables only
// after both steps succeed.
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool is_leap_year(unsigned year) {
  // 2000 is a leap year by the last test, 1900 is none.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Does no bounds check, so the caller must have checked the length of the text first. On failure
// value holds the digits read so far, which is why callers pass locals.
bool read_digits(std::string_view text, size_t start, size_t count, unsigned& value) {
  value = 0;
  for (size_t i = start; i < start + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return true;
}

std::string two_digits(unsigned value) {
  // Holds for values up to 99 only; 7 gives "07".
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// Why the parts do not make a date of the calendar; empty when they do.
std::string calendar_problem(std::string_view text, unsigned year, unsigned month, unsigned day) {
  const std::string year_text(text.substr(0, 4));
  if (year == 0) return "there is no year 0000";
  // The month is settled before days_in_month is called, which uses it as an index. The message
  // quotes the two digits as typed, "00" or "13".
  if (month < 1 || month > 12) return "there is no month " + std::string(text.substr(5, 2));
  if (day < 1) return "there is no day 00";
  const unsigned days = days_in_month(year, month);
  if (day <= days) return "";
  // Reached only when the day is too large, so a 29 here means a common year; February 30 gets the
  // count of days instead.
  if (month == 2 && day == 29) return year_text + " is not a leap year";
  if (month == 2) return "February " + year_text + " has " + std::to_string(days) + " days";
  return std::string(kMonthNames[month - 1]) + " has " + std::to_string(days) + " days";
}

// The year padded to four digits.
std::string year_text(unsigned year) {
  std::string digits = std::to_string(year);
  // Padded with a count rather than insert(0, "0"), which GCC 12 at -O3 reports as a
  // false -Wrestrict overlap.
  std::string text(digits.size() < 4 ? 4 - digits.size() : 0, '0');
  text += digits;
  return text;
}

}  // namespace

unsigned days_in_month(unsigned year, unsigned month) {
  constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12; nothing here checks it.
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Sakamoto's method.
uint16_t weekday_of(unsigned year, unsigned month, unsigned day) {
  constexpr std::array<unsigned, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day affects only the dates
  // after it. For 2026-12-24 the sum is 2026 + 506 - 20 + 5 + 4 + 24 = 2545, and 2545 % 7 = 4,
  // Thursday. The year must be at least 1, or the unsigned value wraps.
  if (month < 3) --year;
  return static_cast<uint16_t>(
      (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

std::string_view weekday_name(uint16_t weekday) {
  // The remainder keeps the index inside the table for any number.
  return kWeekdayNames[weekday % 7];
}

std::string_view month_name(unsigned month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : std::string_view();
}

std::optional<std::string> read_preview_month(std::string_view text, unsigned& year,
                                              unsigned& month) {
  unsigned y = 0;
  unsigned m = 0;
  // The length test stands first because the tests after it index the text without checking.
  if (text.size() != 7 || text[4] != '-' || !read_digits(text, 0, 4, y) ||
      !read_digits(text, 5, 2, m)) {
    return std::string(text) + " is no month of the form YYYY-MM";
  }
  if (y == 0) return std::string(text) + " is not a month: there is no year 0000";
  if (m < 1 || m > 12) {
    return std::string(text) + " is not a month: there is no month " +
           std::string(text.substr(5, 2));
  }
  year = y;
  month = m;
  return std::nullopt;
}

std::string iso_date_text(const PreviewDate& date) {
  return year_text(date.year) + '-' + two_digits(date.month) + '-' + two_digits(date.day);
}

std::optional<std::string> read_preview_date(std::string_view text, PreviewDate& date) {
  unsigned year = 0;
  unsigned month = 0;
  unsigned day = 0;
  // As with the month, the length test guards the indexing that follows. "2026-1-05" fails here,
  // for its length.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !read_digits(text, 0, 4, year) ||
      !read_digits(text, 5, 2, month) || !read_digits(text, 8, 2, day)) {
    return std::string(text) + " is no date of the form YYYY-MM-DD";
  }
  const std::string problem = calendar_problem(text, year, month, day);
  if (!problem.empty()) return std::string(text) + " is not a date: " + problem;
  date.year = static_cast<uint16_t>(year);
  date.month = static_cast<uint16_t>(month);
  date.day = static_cast<uint16_t>(day);
  // Derived from the date, never read from the text, so the two cannot disagree.
  date.weekday = weekday_of(year, month, day);
  return std::nullopt;
}

PreviewDate today_preview_date() {
  const ClockReading now = platform_clock();
  return PreviewDate{now.year, now.month, now.day, now.weekday};
}

std::string preview_date_text(const PreviewDate& date) {
  // Indexes the table directly, so the weekday must be 0 to 6.
  return iso_date_text(date) + " (" + std::string(kWeekdayNames[date.weekday]) + ')';
}

}  // namespace quelp
