// The preview's --date: strict form, real dates only, the right weekday.
#include "tools/preview/preview_date.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

// Feeds a table of strings to read_preview_date and compares one text per row: the date with its
// weekday from preview_date_text for an accepted string, the reason for a refused one. The rows
// set near misses side by side: 2000-02-29 passes while 2100-02-29 fails, because a century year
// is a leap year only when 400 divides it.
TEST(PreviewDateTest, ReadsRealDatesWithTheirWeekday) {
  const struct {
    const char* text;
    const char* shown;  // the date, or why it is none
  } cases[] = {
      {"2026-12-24", "2026-12-24 (Thursday)"},
      {"2028-02-29", "2028-02-29 (Tuesday)"},
      {"2000-02-29", "2000-02-29 (Tuesday)"},
      {"2027-01-01", "2027-01-01 (Friday)"},
      {"1980-01-01", "1980-01-01 (Tuesday)"},
      {"2026-03-01", "2026-03-01 (Sunday)"},
      {"2026-04-30", "2026-04-30 (Thursday)"},
      {"2027-02-29", "2027-02-29 is not a date: 2027 is not a leap year"},
      {"2100-02-29", "2100-02-29 is not a date: 2100 is not a leap year"},
      {"2027-02-30", "2027-02-30 is not a date: February 2027 has 28 days"},
      {"2028-02-30", "2028-02-30 is not a date: February 2028 has 29 days"},
      {"2026-04-31", "2026-04-31 is not a date: April has 30 days"},
      {"2026-01-32", "2026-01-32 is not a date: January has 31 days"},
      {"2026-13-01", "2026-13-01 is not a date: there is no month 13"},
      {"2026-00-10", "2026-00-10 is not a date: there is no month 00"},
      {"2026-01-00", "2026-01-00 is not a date: there is no day 00"},
      {"0000-01-01", "0000-01-01 is not a date: there is no year 0000"},
      {"2026-1-01", "2026-1-01 is no date of the form YYYY-MM-DD"},
      {"2026/01/01", "2026/01/01 is no date of the form YYYY-MM-DD"},
      {"2026-01-01x", "2026-01-01x is no date of the form YYYY-MM-DD"},
      {"", " is no date of the form YYYY-MM-DD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PreviewDate date;
    // An empty optional means the string was accepted, and only then is date formatted. A refusal
    // starts with the input as given, so the empty string yields a text that begins with a space.
    const std::optional<std::string> mistake = read_preview_date(c.text, date);
    EXPECT_EQ(mistake ? *mistake : preview_date_text(date), c.shown);
  }
}

}  // namespace
}  // namespace quelp
