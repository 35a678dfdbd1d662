// The send-day table over fixed dates.
#include "config/send_day.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

// A date as the separate numbers is_due_on takes, with no year because the check is given none.
// Weekdays count from Monday as 1, so Wednesday is 3 and Saturday 6. The name serves the failure
// message alone.
struct Day {
  const char* name;
  uint16_t day, month, weekday;
};
// 2024-03-04 is a Monday, 2024-03-06 a Wednesday, 2024-04-01 a Monday and the 1st,
// 2024-05-01 a Wednesday and the 1st, 2024-12-25 a Wednesday, 2024-03-09 a Saturday.
constexpr Day kMonday{"Mon 4 Mar", 4, 3, 1};
constexpr Day kWednesday{"Wed 6 Mar", 6, 3, 3};
constexpr Day kFirstMonday{"Mon 1 Apr", 1, 4, 1};
constexpr Day kFirstWednesday{"Wed 1 May", 1, 5, 3};
constexpr Day kChristmas{"Wed 25 Dec", 25, 12, 3};
constexpr Day kSaturday{"Sat 9 Mar", 9, 3, 6};
// The order is part of the table: due[i] of every row belongs to kDays[i]. A day added here needs
// another column in DueCase and in each row, or the loop below reads past due.
constexpr Day kDays[] = {kMonday, kWednesday, kFirstMonday, kFirstWednesday, kChristmas, kSaturday};

struct DueCase {
  const char* send_date;
  // Due on each of kDays, in order.
  bool due[6];
};

TEST(SendDayTest, Table) {
  // A 00 leaves its part of the date open: "01-00 ALL" is due on 1 April and 1 May, "25-12 ALL" on
  // Christmas alone. The day word is looked for inside the text, so "SMALL" counts as ALL.
  // Wednesday is spelled WEN, and WED matches no day.
  const DueCase cases[] = {
      {"00-00 ALL", {true, true, true, true, true, true}},
      {"00-00 MON", {true, false, true, false, false, false}},
      {"00-00 MON,WEN,FRI", {true, true, true, true, true, false}},
      {"00-00 WED", {false, false, false, false, false, false}},
      {"01-00 ALL", {false, false, true, true, false, false}},
      {"25-12 ALL", {false, false, false, false, true, false}},
      {"01-00 MON", {false, false, true, false, false, false}},
      {"00-00", {false, false, false, false, false, false}},
      {"00-00ALL", {false, false, false, false, false, false}},
      {"1-1 ALL", {false, false, false, false, false, false}},
      {"00/00 SAT", {false, false, false, false, false, true}},
      {"00-00 SMALL", {true, true, true, true, true, true}},
      {"", {false, false, false, false, false, false}},
      {" 1-00 ALL", {false, false, true, true, false, false}},
      {"00-12 WEN", {false, false, false, false, true, false}},
      {"00-03 ALL", {true, true, false, false, false, true}},
      {"00-00 MONMON", {true, false, true, false, false, false}},
      {"00-00MONMON", {false, false, false, false, false, false}},
      {"xx-yy ALL", {true, true, true, true, true, true}},
      {"32-00 ALL", {false, false, false, false, false, false}},
  };
  for (const DueCase& c : cases) {
    for (size_t i = 0; i < std::size(kDays); ++i) {
      const Day& d = kDays[i];
      // Send date and day name go into the message because the line number is the same for every
      // pair.
      EXPECT_EQ(is_due_on(c.send_date, d.day, d.month, d.weekday), c.due[i])
          << "SENDDATE \"" << c.send_date << "\" on " << d.name;
    }
  }
}

}  // namespace
}  // namespace quelp
