// The calendar's month: ISO week numbers, the messages due on each day by the run's
// rule, today, and the legend of the messages due.
#include "tools/calendar/calendar_month.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelp {
namespace {

PreviewDate date_of(const std::string& text) {
  PreviewDate date;
  EXPECT_FALSE(read_preview_date(text, date).has_value()) << text;
  return date;
}

TEST(CalendarMonth, IsoWeeksAroundTheTurnOfTheYear) {
  const struct {
    const char* date;
    uint16_t week;
  } cases[] = {
      {"2021-01-03", 53},  // a Sunday: the last week of 2020, which had 53
      {"2021-01-04", 1},  {"2024-12-29", 52}, {"2024-12-30", 1},  // Monday of 2025's first
      {"2026-12-31", 53}, {"2027-01-03", 53}, {"2027-01-04", 1}, {"2008-12-29", 1},
      {"2010-01-03", 53}, {"2023-01-01", 52}, {"2024-03-01", 9}, {"2026-06-15", 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(iso_week_of(date_of(c.date)), c.week);
  }
}

TEST(CalendarMonth, EachDayHoldsTheMessagesDueByTheirSendDates) {
  const std::vector<ScheduledMessage> messages = {
      {1, "00-00 ALL", "Daily", "NETMAIL"},
      {2, "00-00 MON", "Mondays", "LOCAL"},
      {3, "31-00 ALL", "The 31st", "LOCAL"},
      {4, "29-02 ALL", "Leap day", "NETMAIL"},
      {5, "15-03 ALL", "Mid-March", "NETMAIL"},
      {6, "", "No SENDDATE", "NETMAIL"},
      {7, "01-00 FRI SAT", "The 1st when a Friday or Saturday", "LOCAL"},
  };
  const CalendarMonth february = calendar_month(2024, 2, messages, date_of("2024-02-12"));
  ASSERT_EQ(february.days.size(), 29u);
  EXPECT_EQ(february.days[0].date.weekday, 4);  // Thursday
  EXPECT_EQ(february.days[0].messages, (std::vector<int>{1}));
  EXPECT_EQ(february.days[4].messages, (std::vector<int>{1, 2}));  // Monday the 5th
  EXPECT_EQ(february.days[28].messages, (std::vector<int>{1, 4}));
  int today = 0;
  for (const CalendarDay& day : february.days) today += day.today ? day.date.day : 0;
  EXPECT_EQ(today, 12);
  std::vector<int> legend;
  for (const ScheduledMessage& m : february.due) legend.push_back(m.number);
  EXPECT_EQ(legend, (std::vector<int>{1, 2, 4}));

  const CalendarMonth march = calendar_month(2024, 3, messages, date_of("2024-02-12"));
  ASSERT_EQ(march.days.size(), 31u);
  EXPECT_EQ(march.days[0].messages, (std::vector<int>{1, 7}));  // Friday the 1st
  EXPECT_EQ(march.days[14].messages, (std::vector<int>{1, 5}));
  EXPECT_EQ(march.days[30].messages, (std::vector<int>{1, 3}));
  for (const CalendarDay& day : march.days) EXPECT_FALSE(day.today);
}

}  // namespace
}  // namespace quelp
