// The day a preview is made for: "--date YYYY-MM-DD" read strictly, or today, with its
// day of the week.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelp {

struct PreviewDate {
  uint16_t year = 0, month = 0, day = 0;
  uint16_t weekday = 0;  // 0 Sunday .. 6 Saturday
};

// Reads a date of the Gregorian calendar written as four, two and two digits with "-"
// between them (years 1 to 9999) into `date`. Otherwise gives why not, naming the text:
// "2027-02-29 is not a date: 2027 is not a leap year", "24.12.2026 is no date of the form
// YYYY-MM-DD"; `date` is then left as it was.
std::optional<std::string> read_preview_date(std::string_view text, PreviewDate& date);
// Today by the system clock.
PreviewDate today_preview_date();
// "2026-12-24 (Thursday)".
std::string preview_date_text(const PreviewDate& date);
// "2026-12-24".
std::string iso_date_text(const PreviewDate& date);

// Reads a month written "YYYY-MM" (years 1 to 9999) into year and month; otherwise gives
// why not, naming the text ("2026-13 is not a month: there is no month 13"), and leaves
// both as they were.
std::optional<std::string> read_preview_month(std::string_view text, unsigned& year,
                                              unsigned& month);

// Days of a month of the Gregorian calendar (28 to 31), the day of the week of a date
// (0 Sunday .. 6 Saturday), and the names of both in English.
unsigned days_in_month(unsigned year, unsigned month);
uint16_t weekday_of(unsigned year, unsigned month, unsigned day);
std::string_view weekday_name(uint16_t weekday);
std::string_view month_name(unsigned month);

}  // namespace quelp
