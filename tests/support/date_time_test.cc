/*
 * Checks the conversions of a moment between calendar fields, a packed 32-bit DOS value, Julian
 * day numbers, Unix seconds and display text. Most tests walk a table of literal expected values,
 * and the reversible conversions are also run back to the fields they came from. Where a format
 * loses something, such as odd seconds in the packed form, the expected value shows the loss. No
 * test depends on another, and just the last one reads the clock.
 */
#include "support/date_time.h"

#include <gtest/gtest.h>

#include <string>

namespace quelp {
namespace {

// Fields go in unchecked, so tests can also build moments that do not exist, such as month 13 or
// day 123. A time left out is midnight.
DateTimeParts make(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0,
                   uint16_t minute = 0, uint16_t second = 0) {
  DateTimeParts parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  parts.hour = hour;
  parts.minute = minute;
  parts.second = second;
  return parts;
}

// Plain numbers without padding, so that a failure message does not depend on the formatting
// functions being tested.
std::string describe(const DateTimeParts& p) {
  return std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day) +
         " " + std::to_string(p.hour) + ":" + std::to_string(p.minute) + ":" +
         std::to_string(p.second);
}

// The date fills the high 16 bits as year minus 1980, month and day, and the time the low 16 bits
// as hour, minute and half the seconds. 1980-01-01 gives (0 << 9) | (1 << 5) | 1 = 0x21 in the
// high half. Second 9 is stored as 4 and comes back as 8.
TEST(PackDosTime, LayoutAndEvenSeconds) {
  EXPECT_EQ(pack_dos_time(make(1980, 1, 1)), 0x00210000u);
  const PackedDosTime packed = pack_dos_time(make(1995, 3, 5, 9, 5, 9));
  EXPECT_EQ(packed >> 16, (15u << 9) | (3u << 5) | 5u);
  EXPECT_EQ(packed & 0xFFFF, (9u << 11) | (5u << 5) | 4u);
  EXPECT_EQ(unpack_dos_time(packed), make(1995, 3, 5, 9, 5, 8));
  // The year has seven bits, so 1980 + 127 = 2107 is the last one that fits.
  EXPECT_EQ(unpack_dos_time(pack_dos_time(make(2107, 12, 31, 23, 59, 58))),
            make(2107, 12, 31, 23, 59, 58));
}

TEST(JulianDay, KnownDates) {
  struct Case {
    DateTimeParts date;
    int32_t day_number;
  } cases[] = {
      {make(2000, 1, 1), 2451545}, {make(1970, 1, 1), 2440588}, {make(2000, 2, 29), 2451604},
      {make(1, 1, 1), 1721426},    {make(1900, 3, 1), 2415080}, {make(2038, 1, 19), 2465443},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.date));
    EXPECT_EQ(date_to_julian_day(c.date), c.day_number);
    uint16_t year = 0, month = 0, day = 0;
    julian_day_to_date(c.day_number, year, month, day);
    EXPECT_EQ(year, c.date.year);
    EXPECT_EQ(month, c.date.month);
    EXPECT_EQ(day, c.date.day);
  }
}

// 1900 is no leap year, so its February 29 gets the number of March 1, the same 2415080 as in the
// table above.
TEST(JulianDay, NonexistentDayCarriesIntoNextMonth) {
  EXPECT_EQ(date_to_julian_day(make(1900, 2, 29)), 2415080);
  EXPECT_EQ(date_to_julian_day(make(2001, 4, 31)), date_to_julian_day(make(2001, 5, 1)));
}

TEST(JulianDay, OnlyTheDateFieldsAreRead) {
  EXPECT_EQ(date_to_julian_day(make(2000, 1, 1, 23, 59, 59)), 2451545);
  DateTimeParts parts = make(0, 0, 0, 11, 22, 33);
  // The date is written straight into a value that already holds a time, which must come through
  // unchanged.
  julian_day_to_date(2451545, parts.year, parts.month, parts.day);
  EXPECT_EQ(parts, make(2000, 1, 1, 11, 22, 33));
}

// The Gregorian rule, kept apart from the code under test so that the walk below has its own
// calendar: 1900 is not a leap year, 2000 is.
bool is_leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Walks the calendar day by day from 0001-01-01 to 9999-12-31 and checks both directions
// against the running day count.
TEST(JulianDay, RoundTripOverEveryDayOfTenThousandYears) {
  static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The day number of 0001-01-01. It grows by one with each day of the walk and is never taken
  // from the functions under test, so an error in them cannot shift the expectation.
  int32_t expected = 1721426;
  int failures = 0;
  // The failure count is looked at once a year, so a broken conversion ends the walk early instead
  // of reporting millions of days.
  for (int year = 1; year <= 9999 && failures < 5; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int days = kDaysIn[month - 1] + (month == 2 && is_leap(year) ? 1 : 0);
      for (int day = 1; day <= days; ++day, ++expected) {
        const DateTimeParts date = make(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                        static_cast<uint16_t>(day));
        const int32_t number = date_to_julian_day(date);
        uint16_t y = 0, m = 0, d = 0;
        julian_day_to_date(expected, y, m, d);
        if (number != expected || y != year || m != month || d != day) {
          ADD_FAILURE() << describe(date) << ": day number " << number << ", expected " << expected
                        << "; back " << y << "-" << m << "-" << d;
          ++failures;
        }
      }
    }
  }
}

// The second row is one day of 86400 seconds plus 1. The last row is the largest int32_t, the end
// of the range that the result can hold.
TEST(UnixSeconds, KnownMoments) {
  struct Case {
    DateTimeParts moment;
    int32_t seconds;
  } cases[] = {
      {make(1970, 1, 1, 0, 0, 0), 0},
      {make(1970, 1, 2, 0, 0, 1), 86401},
      {make(1995, 3, 5, 9, 5, 8), 794394308},
      {make(2000, 2, 29, 12, 0, 0), 951825600},
      {make(2038, 1, 19, 3, 14, 7), 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.moment));
    EXPECT_EQ(date_time_to_unix(c.moment), c.seconds);
    EXPECT_EQ(unix_to_date_time(c.seconds), c.moment);
  }
}

TEST(UnixSeconds, RoundTripAcrossTheRange) {
  int failures = 0;
  // The counter has 64 bits because the last step goes beyond the largest int32_t, which would
  // overflow a 32-bit one. The step is not a multiple of 60, so seconds, minutes and hours all
  // vary along the way.
  for (int64_t s = 0; s <= 2147483647 && failures < 5; s += 7919) {
    const int32_t seconds = static_cast<int32_t>(s);
    const DateTimeParts parts = unix_to_date_time(seconds);
    if (date_time_to_unix(parts) != seconds) {
      ADD_FAILURE() << seconds << " -> " << describe(parts);
      ++failures;
    }
  }
}

TEST(UnixSeconds, FromPackedTime) {
  EXPECT_EQ(packed_to_unix(pack_dos_time(make(1995, 3, 5, 9, 5, 8))), 794394308);
  // Second 9 has already become 8 in packing, so both moments give the same count.
  EXPECT_EQ(packed_to_unix(pack_dos_time(make(1995, 3, 5, 9, 5, 9))), 794394308);
}

// Years show their last two digits, so 2107 reads "07". The times show the even second that was
// packed, 59 becoming 58.
TEST(PackedTexts, DateAndTime) {
  struct Case {
    DateTimeParts moment;
    std::string date;
    std::string time;
  } cases[] = {
      {make(1995, 3, 5, 9, 5, 9), "03-05-95", "09:05:08"},
      {make(2000, 12, 31, 23, 59, 59), "12-31-00", "23:59:58"},
      {make(1980, 1, 1, 0, 0, 0), "01-01-80", "00:00:00"},
      {make(2107, 10, 10, 10, 10, 10), "10-10-07", "10:10:10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.moment));
    const PackedDosTime packed = pack_dos_time(c.moment);
    EXPECT_EQ(packed_date_text(packed), c.date);
    EXPECT_EQ(packed_time_text(packed), c.time);
  }
}

// Tokens count in either case, and only the first of a kind is replaced: "DD/DD" gives "05/DD".
// YYYY is taken whole, not as two YY. The hour is padded with a space, the other numbers with a
// zero, and a lone letter such as "D" stays as text.
TEST(FormatDateTime, Masks) {
  const DateTimeParts moment = make(1995, 3, 5, 9, 5, 8);
  struct Case {
    std::string mask;
    std::string expected;
  } cases[] = {
      {"dd.mm.yyyy hh:ii", "05.03.1995  9:05"},
      {"MM-DD-YY", "03-05-95"},
      {"HH:II", " 9:05"},
      {"DD/DD", "05/DD"},
      {"TIME SS", "TIME 08"},
      {"DD-NNN-YYYY", "05-Mar-1995"},
      {"nnn yy", "Mar 95"},
      {"Date: DD", "Date: 05"},
      {"no tokens", "no tokens"},
      {"", ""},
      {"D", "D"},
      {"YY YY", "95 YY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mask '" + c.mask + "'");
    EXPECT_EQ(format_date_time(c.mask, moment), c.expected);
  }
}

TEST(FormatDateTime, FieldWidths) {
  EXPECT_EQ(format_date_time("HH:II:SS", make(2000, 1, 1, 23, 0, 0)), "23:00:00");
  EXPECT_EQ(format_date_time("HH", make(2000, 1, 1, 0, 0, 0)), " 0");
  // An out-of-range value keeps its first two digits.
  EXPECT_EQ(format_date_time("DD", make(2000, 1, 123)), "12");
  EXPECT_EQ(format_date_time("YYYY", make(12345, 1, 1)), "1234");
  // The short year takes the last two digits, unlike the fields above, which keep the first ones.
  EXPECT_EQ(format_date_time("YY", make(987, 1, 1)), "87");
  EXPECT_EQ(format_date_time("NNN", make(2000, 13, 1)), "???");
}

// Two-digit years from 80 on belong to the 1900s and lower ones to the 2000s, so 79 is 2079.
// Seconds in the text are ignored. A field that is missing or unreadable counts as 0, which makes
// the year 2000.
TEST(DateTimeTexts, ReadIntoParts) {
  const struct {
    const char* date;
    const char* time;
    DateTimeParts parts;
  } cases[] = {
      {"07-04-24", "13:45:30", {2024, 7, 4, 13, 45, 0}},
      {"12-31-79", "23:59", {2079, 12, 31, 23, 59, 0}},
      {"01-01-80", "00:00", {1980, 1, 1, 0, 0, 0}},
      {" 3- 5-96", " 8: 7", {1996, 3, 5, 8, 7, 0}},
      {"07-0", "1", {2000, 7, 0, 1, 0, 0}},
      {"", "", {2000, 0, 0, 0, 0, 0}},
      {"xx-yy-zz", "ab:cd", {2000, 0, 0, 0, 0, 0}},
      {"02-29-00 and more", "12:00:59 too", {2000, 2, 29, 12, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    EXPECT_EQ(parse_date_time_texts(c.date, c.time), c.parts);
  }
}

// A zero replaces the leading space only where an hour digit follows it; a blank hour stays blank.
TEST(DateTimeTexts, ZeroPaddedTime) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {" 8:07", "08:07"}, {"08:07", "08:07"}, {"23:59", "23:59"},
      {"  :07", "  :07"}, {"", ""},           {" ", " "},
  };
  for (const auto& c : cases) EXPECT_EQ(zero_padded_time(c.in), c.out) << c.in;
}

TEST(MonthAbbreviation, AllMonthsAndOutOfRange) {
  const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int16_t m = 1; m <= 12; ++m) EXPECT_EQ(month_abbreviation(m), names[m - 1]) << m;
  EXPECT_EQ(month_abbreviation(0), "???");
  EXPECT_EQ(month_abbreviation(13), "???");
  EXPECT_EQ(month_abbreviation(-1), "???");
}

// The loops drop the results, so they can fail only by a crash or a sanitizer report.
TEST(DateTime, ExtremeInputsAreComputedWithoutFault) {
  // Nothing here is checked for range; the arithmetic must still stay defined.
  const int32_t numbers[] = {INT32_MIN, -1, 0, 1721118, INT32_MAX};
  for (const int32_t n : numbers) {
    SCOPED_TRACE(n);
    uint16_t y = 0, m = 0, d = 0;
    julian_day_to_date(n, y, m, d);
    const DateTimeParts parts = unix_to_date_time(n);
    date_time_to_unix(parts);
  }
  const DateTimeParts odd[] = {make(0, 0, 0), make(65535, 65535, 65535, 65535, 65535, 65535),
                               make(0, 1, 1)};
  for (const auto& p : odd) {
    SCOPED_TRACE(describe(p));
    date_to_julian_day(p);
    date_time_to_unix(p);
    packed_to_unix(pack_dos_time(p));
    format_date_time("DD MM YYYY HH II SS NNN", p);
  }
  // With all bits set the fields are month 15, day 31, hour 31, minute 63 and second 62. None
  // exceeds two digits, so both texts keep their width of 8.
  EXPECT_EQ(packed_date_text(0xFFFFFFFFu).size(), 8u);
  EXPECT_EQ(packed_time_text(0xFFFFFFFFu).size(), 8u);
}

TEST(NowPacked, IsAPlausibleCurrentMoment) {
  const DateTimeParts now = unpack_dos_time(now_packed());
  // The lower bound needs a machine whose clock is set; the upper one is the last year the packed
  // form can hold.
  EXPECT_GE(now.year, 2024);
  EXPECT_LE(now.year, 2107);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
}

}  // namespace
}  // namespace quelp
