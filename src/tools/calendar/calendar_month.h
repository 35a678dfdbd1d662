// The month --calendar shows: each day with the messages due on it by the run's own rule
// (is_due_on of the SENDDATE value), laid out in ISO 8601 weeks, Monday first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/preview/preview_date.h"

namespace quelp {

// What the calendar knows of one message section.
struct ScheduledMessage {
  int number = 0;
  std::string send_date;  // as the run reads it
  std::string subject;    // in UTF-8, for showing
  std::string area;
};

struct CalendarDay {
  PreviewDate date;
  uint16_t iso_week = 0;  // the ISO 8601 week of the year (1 to 53)
  bool today = false;
  std::vector<int> messages;  // the numbers of the messages due, ascending
};

struct CalendarMonth {
  unsigned year = 0;
  unsigned month = 0;
  std::vector<CalendarDay> days;  // the 1st to the last
  // The messages due on some day of the month, by number (the legend).
  std::vector<ScheduledMessage> due;
};

// The ISO 8601 week number of a date (weeks start on Monday; week 1 holds the year's
// first Thursday).
uint16_t iso_week_of(const PreviewDate& date);

// The month with the messages due on each of its days; `today` is marked when it lies in
// the month.
CalendarMonth calendar_month(unsigned year, unsigned month,
                             const std::vector<ScheduledMessage>& messages,
                             const PreviewDate& today);

}  // namespace quelp
