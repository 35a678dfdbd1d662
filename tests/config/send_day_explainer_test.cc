// The send-day rule in words: agreement with is_due_on on every day of the year, and
// the words for the usual kinds of value.
#include "config/send_day_explainer.h"

#include <gtest/gtest.h>

#include "config/send_day.h"

namespace quelp {
namespace {

// Valid rules, dates that do not exist, and values with a wrong form stand side by side, because
// the explainer must agree with is_due_on on odd input too. A value that trips up either function
// belongs here.
constexpr const char* kValues[] = {
    "00-00 ALL",    "00-00 MON",     "00-00 MON,WEN,FRI", "01-00 ALL", "25-12 ALL",
    "01-00 MON",    "00/00 SAT",     "00-00 WED",         "00-00",     "",
    "00-00ALL",     "1-1 ALL",       "00-00 SMALL",       "29-02 ALL", "31-02 ALL",
    "45-00 ALL",    "00-13 ALL",     "XX-12 ALL",         " 1- 1 ALL", "00-12 SUN",
    "00-00MON,TUE", "30-04 TUE,THU", "1-12 ALL",          "01-1 ALL",  "1-1  ALL",
    "1-1"};

TEST(SendDayExplainerTest, AgreesWithTheRuleOnEveryDay) {
  // February has 29 days, or "29-02 ALL" would wrongly count as a rule that is not due on any day.
  const unsigned most_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (const char* value : kValues) {
    SCOPED_TRACE(value);
    bool ever = false;
    for (uint16_t month = 1; month <= 12; ++month) {
      for (uint16_t day = 1; day <= most_days[month - 1]; ++day) {
        // A date falls on different weekdays in different years, so each of the 366 dates is tried
        // with all seven: 2562 combinations for a value.
        for (uint16_t weekday = 0; weekday < 7; ++weekday) {
          const bool due = is_due_on(value, day, month, weekday);
          ever = ever || due;
          // An empty explanation means the message is due.
          ASSERT_EQ(why_not_due(value, day, month, weekday).empty(), due)
              << day << "." << month << " weekday " << weekday;
        }
      }
    }
    // After the loops, ever tells whether any combination was due. A reason for being never due
    // must be given exactly when there was none.
    EXPECT_EQ(never_due_reason(value).empty(), ever);
  }
}

// The answer repeats the value and then says which days it matches, or why it can match none. The
// gap after SENDDATE in the row for the empty value is the value itself.
TEST(SendDayExplainerTest, WhyNotDue) {
  // All on Thursday 24 December.
  const struct {
    const char* value;
    const char* reason;
  } cases[] = {
      {"01-01 ALL", "SENDDATE 01-01 ALL matches only 1 January"},
      {"00-00 MON,WEN,FRI",
       "SENDDATE 00-00 MON,WEN,FRI matches only Mondays, Wednesdays and Fridays"},
      {"01-00 ALL", "SENDDATE 01-00 ALL matches only day 1 of each month"},
      {"00-11 ALL", "SENDDATE 00-11 ALL matches only days in November"},
      {"00-12 SUN", "SENDDATE 00-12 SUN matches only Sundays in December"},
      {"25-12 MON SAT",
       "SENDDATE 25-12 MON SAT matches only 25 December when it is a Monday or a Saturday"},
      {"29-02 ALL", "SENDDATE 29-02 ALL matches only 29 February"},
      {"", "SENDDATE  is never due: it is empty"},
      {"00-00", "SENDDATE 00-00 is never due: no weekday and no ALL after the date"},
      {"00-00 WED",
       "SENDDATE 00-00 WED is never due: it names no day the rule knows (SUN MON TUE WEN THU FRI "
       "SAT ALL)"},
      {"00-00ALL",
       "SENDDATE 00-00ALL is never due: the day names must follow a separator after the date "
       "(\"00-00 ALL\")"},
      {"31-02 ALL", "SENDDATE 31-02 ALL is never due: there is no 31 February"},
      {"45-00 ALL", "SENDDATE 45-00 ALL is never due: there is no day 45"},
      {"00-13 ALL", "SENDDATE 00-13 ALL is never due: there is no month 13"},
      {"1-1 ALL",
       "SENDDATE 1-1 ALL is never due: the day and the month need two digits each (\"01-01 "
       "ALL\")"},
      {"24-1 ALL",
       "SENDDATE 24-1 ALL is never due: the day and the month need two digits each (\"24-01 "
       "ALL\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Day 24, month 12, weekday 4. Weekdays count from 0 for Sunday, so 4 is Thursday.
    EXPECT_EQ(why_not_due(c.value, 24, 12, 4), c.reason);
  }
  EXPECT_EQ(why_not_due("00-00 THU", 24, 12, 4), "");
}

// Returns the value with a zero put before a one-digit day or month and the rest unchanged, as in
// "1-1  ALL" with its two blanks. An empty result means there is nothing to offer: the date
// already has two digits each, or it is not one or two digits, a hyphen and one or two digits.
TEST(SendDayExplainerTest, TwoDigitDate) {
  const std::pair<const char*, const char*> cases[] = {
      {"1-1 ALL", "01-01 ALL"},
      {"1-12 MON", "01-12 MON"},
      {"01-1 ALL", "01-01 ALL"},
      {"1-1", "01-01"},
      {"1-1  ALL", "01-01  ALL"},
      {"01-01 ALL", ""},
      {"00-00", ""},
      {" 1- 1 ALL", ""},
      {"123-1 ALL", ""},
      {"1-123 ALL", ""},
      {"1/1 ALL", ""},
      {"1-", ""},
      {"", ""},
      {"XX-1 ALL", ""},
  };
  for (const auto& [value, padded] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(two_digit_date(value), padded);
  }
}

// Names are reported as typed, in order, and a repeated one once. WED is unknown because the rule
// spells it WEN, and THUR because the whole word must match. The date part is not searched, so
// "XX-YY" is not taken for names.
TEST(SendDayExplainerTest, UnknownDayNames) {
  EXPECT_EQ(unknown_day_names("00-00 MON,WED,WED,THUR"), (std::vector<std::string>{"WED", "THUR"}));
  EXPECT_EQ(unknown_day_names("00-00 mon,wen"), std::vector<std::string>{});
  EXPECT_EQ(unknown_day_names("00-00 SMALL"), std::vector<std::string>{"SMALL"});
  EXPECT_EQ(unknown_day_names("XX-YY ALL"), std::vector<std::string>{});
}

}  // namespace
}  // namespace quelp
