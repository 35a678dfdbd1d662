// The preview's --date: strict form, real dates only, the right weekday.
#include "run/preview_date.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

// Each row is a text, whether it parses, and what the date prints as when it does. The leap days
// cover both century rules: 2000 divides by 400 and has a 29 February, 2100 does not.
TEST(PreviewDateTest, ReadsRealDatesWithTheirWeekday) {
  const struct {
    const char* text;
    bool ok;
    const char* shown;
  } cases[] = {
      {"2026-12-24", true, "2026-12-24 (Thursday)"},
      {"2028-02-29", true, "2028-02-29 (Tuesday)"},
      {"2000-02-29", true, "2000-02-29 (Tuesday)"},
      {"2027-01-01", true, "2027-01-01 (Friday)"},
      {"1980-01-01", true, "1980-01-01 (Tuesday)"},
      {"2026-03-01", true, "2026-03-01 (Sunday)"},
      {"2100-02-29", false, ""},
      {"2026-02-29", false, ""},
      {"2026-04-31", false, ""},
      {"2026-13-01", false, ""},
      {"2026-00-10", false, ""},
      {"0000-01-01", false, ""},
      {"2026-1-01", false, ""},
      {"2026/01/01", false, ""},
      {"2026-01-01x", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PreviewDate date;
    // A wrong verdict ends the test at this row, so a date from a failed parse is never printed.
    ASSERT_EQ(parse_preview_date(c.text, date), c.ok);
    // Refused rows say nothing about what is left in date.
    if (c.ok) {
      EXPECT_EQ(preview_date_text(date), c.shown);
    }
  }
}

}  // namespace
}  // namespace quelp
