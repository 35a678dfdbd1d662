// The days of the month and the messages due on them.
#include "tools/calendar/calendar_month.h"

#include "config/send_day.h"

namespace quelp {

namespace {

// Monday 1 .. Sunday 7.
unsigned iso_weekday(uint16_t weekday) {
  // Weekdays arrive with Sunday as 0, and only that value has to move.
  return weekday == 0 ? 7 : weekday;
}

// Adds the full months before the date: 1 March is 31 + 28 + 1 = 60, or 61 in a leap year.
unsigned day_of_year(unsigned year, unsigned month, unsigned day) {
  unsigned days = day;
  for (unsigned m = 1; m < month; ++m) days += days_in_month(year, m);
  return days;
}

// A year has 53 ISO weeks when it starts on a Thursday, or is a leap year starting on a
// Wednesday.
unsigned iso_weeks_in(unsigned year) {
  const unsigned first = iso_weekday(weekday_of(year, 1, 1));
  const bool leap = days_in_month(year, 2) == 29;
  return first == 4 || (leap && first == 3) ? 53 : 52;
}

}  // namespace

uint16_t iso_week_of(const PreviewDate& date) {
  const int ordinal = static_cast<int>(day_of_year(date.year, date.month, date.day));
  const int week = (ordinal - static_cast<int>(iso_weekday(date.weekday)) + 10) / 7;
  // The first days of January can belong to the last week of the year before: Friday 1 January
  // 2027 gives (1 - 5 + 10) / 7 = 0, and 2026 began on a Thursday, so the week is 53. Year 1 has
  // no year before it to ask about.
  if (week < 1) return static_cast<uint16_t>(date.year > 1 ? iso_weeks_in(date.year - 1u) : 52);
  // Tuesday 31 December 2024 gives (366 - 2 + 10) / 7 = 53, but 2024 has 52 weeks, so the day is
  // in week 1.
  if (week > static_cast<int>(iso_weeks_in(date.year))) return 1;
  return static_cast<uint16_t>(week);
}

CalendarMonth calendar_month(unsigned year, unsigned month,
                             const std::vector<ScheduledMessage>& messages,
                             const PreviewDate& today) {
  CalendarMonth calendar;
  calendar.year = year;
  calendar.month = month;
  // Marked by position in messages, so a message due on several days enters the legend once and
  // the legend keeps the order of messages.
  std::vector<bool> due_once(messages.size(), false);
  for (unsigned d = 1; d <= days_in_month(year, month); ++d) {
    CalendarDay day;
    day.date = PreviewDate{static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                           static_cast<uint16_t>(d), weekday_of(year, month, d)};
    day.iso_week = iso_week_of(day.date);
    day.today = today.year == year && today.month == month && today.day == d;
    for (size_t i = 0; i < messages.size(); ++i) {
      if (!is_due_on(messages[i].send_date, day.date.day, day.date.month, day.date.weekday)) {
        continue;
      }
      day.messages.push_back(messages[i].number);
      due_once[i] = true;
    }
    calendar.days.push_back(std::move(day));
  }
  for (size_t i = 0; i < messages.size(); ++i) {
    if (due_once[i]) calendar.due.push_back(messages[i]);
  }
  return calendar;
}

}  // namespace quelp
