// The calendar as a grid of weeks with its legend, and as JSON.
#include "tools/calendar/calendar_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/view/view_format.h"

#if QUELP_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace quelp {
namespace {

// Builds months with calendar_month from fixed messages and a fixed today, then compares the text
// grid and the JSON made from them. No clock, file or binary takes part, so each expected line
// follows from the dates alone. The messages are chosen to give crowded Mondays, an empty subject,
// an empty area and, with the 31st, one that February never shows.
const std::vector<ScheduledMessage> kMessages = {
    {1, "00-00 MON", "Weekly rules", "LOCAL"},
    {2, "00-00 FRI", "", "NETMAIL"},
    {3, "01-00 ALL", "Monthly reminder", ""},
    {4, "00-00 SUN", "Never in this month? No: on Sundays", "LOCAL"},
    {5, "31-00 ALL", "The 31st", "LOCAL"},
    {10, "00-00 MON", "Another Monday", "LOCAL"},
    {11, "00-00 MON", "And one more", "LOCAL"},
    {12, "00-00 MON", "And the last", "LOCAL"},
};

// A date that cannot be read fails the test but does not stop it, so the default date would go on
// into the month.
PreviewDate date_of(const std::string& text) {
  PreviewDate date;
  EXPECT_FALSE(read_preview_date(text, date).has_value()) << text;
  return date;
}

// A month that starts on a Monday and fills four weeks, today in it.
TEST(CalendarView, GridOfWeeksThenTheLegend) {
  const CalendarMonth month = calendar_month(2027, 2, kMessages, date_of("2027-02-12"));
  // A cell is nine characters wide and holds up to eight of the list, broken after a comma. On
  // Monday the 1st "1,3,10," takes seven, "11," no longer fits, and "11,12" goes to a second row;
  // on the other Mondays "1,10,11," fills the eight exactly. The legend right-aligns its numbers
  // to the widest one, 12.
  const std::vector<std::string> expected = {
      "February 2027: the messages of QUELP.CFG due each day, by number",
      "",
      "Week  Mon      Tue      Wed      Thu      Fri      Sat      Sun",
      "   5  1        2        3        4        5        6        7",
      "      1,3,10,                             2                 4",
      "      11,12",
      "   6  8        9        10       11       12*      13       14",
      "      1,10,11,                            2                 4",
      "      12",
      "   7  15       16       17       18       19       20       21",
      "      1,10,11,                            2                 4",
      "      12",
      "   8  22       23       24       25       26       27       28",
      "      1,10,11,                            2                 4",
      "      12",
      "",
      "* today",
      "",
      "Messages due in February 2027:",
      "   1  Weekly rules, area LOCAL",
      "   2  (no subject), area NETMAIL",
      "   3  Monthly reminder, no area",
      "   4  Never in this month? No: on Sundays, area LOCAL",
      "  10  Another Monday, area LOCAL",
      "  11  And one more, area LOCAL",
      "  12  And the last, area LOCAL",
  };
  EXPECT_EQ(calendar_lines(month, "QUELP.CFG"), expected);
}

// Weeks cut by the month's ends, no today, and a month where nothing is due.
TEST(CalendarView, MonthEndsAndAMonthWithoutMessages) {
  const std::vector<ScheduledMessage> only_the_31st = {{5, "31-00 ALL", "The 31st", "LOCAL"}};
  const std::vector<std::string> march =
      calendar_lines(calendar_month(2027, 3, only_the_31st, date_of("2027-02-12")), "host.cfg");
  // Stops here when lines are missing, since the fixed indexes below would read past the end.
  ASSERT_GE(march.size(), 10u);
  EXPECT_EQ(march[3], "   9  1        2        3        4        5        6        7");
  EXPECT_EQ(march[7], "  13  29       30       31");
  EXPECT_EQ(march[8], "                        5");
  EXPECT_EQ(march.back(), "  5  The 31st, area LOCAL");
  const std::vector<std::string> april =
      calendar_lines(calendar_month(2027, 4, only_the_31st, date_of("2027-02-12")), "host.cfg");
  // 1 April 2027 is a Thursday, still in week 13, the week that ended March.
  EXPECT_EQ(april[3], "  13                             1        2        3        4");
  // April has 30 days, so the 31st never comes and this sentence takes the place of the legend.
  EXPECT_EQ(april.back(), "No message is due in April 2027.");
}

#if QUELP_HAVE_JSON
TEST(CalendarView, JsonHoldsEveryDayAndTheMessagesDue) {
  const nlohmann::json month = nlohmann::json::parse(
      calendar_json(calendar_month(2027, 2, kMessages, date_of("2027-02-12"))));
  EXPECT_EQ(month["year"], 2027);
  EXPECT_EQ(month["month"], 2);
  ASSERT_EQ(month["days"].size(), 28u);
  // Days are counted from index 0, so 11 is the 12th, the day given as today.
  const nlohmann::json& friday = month["days"][11];
  EXPECT_EQ(friday["date"], "2027-02-12");
  EXPECT_EQ(friday["weekday"], "Friday");
  EXPECT_EQ(friday["week"], 6);
  EXPECT_EQ(friday["today"], true);
  EXPECT_EQ(friday["messages"], nlohmann::json::array({2}));
  EXPECT_EQ(month["days"][0]["messages"], nlohmann::json::array({1, 3, 10, 11, 12}));
  EXPECT_EQ(month["days"][0]["today"], false);
  // Eight messages less number 5, whose day February does not have.
  ASSERT_EQ(month["messages"].size(), 7u);
  EXPECT_EQ(month["messages"][2]["number"], 3);
  EXPECT_EQ(month["messages"][2]["subject"], "Monthly reminder");
  // JSON gives the empty area as it is, where the grid's legend says "no area".
  EXPECT_EQ(month["messages"][2]["area"], "");
}
#endif

}  // namespace
}  // namespace quelp
