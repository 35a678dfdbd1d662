// The send-day test.
#include "config/send_day.h"

#include <array>

#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// By day-of-week number; Wednesday is spelled "WEN" in configurations.
constexpr std::array<std::string_view, 7> kWeekdayNames = {"SUN", "MON", "TUE", "WEN",
                                                           "THU", "FRI", "SAT"};

// Characters from index start on, up to count of them; empty when start lies behind the end.
std::string_view columns(std::string_view text, size_t start,
                         size_t count = std::string_view::npos) {
  if (start >= text.size()) return {};
  return text.substr(start, count);
}

// The first occurrence of name in rest stands at its second character or later.
bool named_after_first_column(std::string_view rest, std::string_view name) {
  size_t at = rest.find(name);
  return at != std::string_view::npos && at >= 1;
}

}  // namespace

bool is_due_on(std::string_view send_date, uint16_t day, uint16_t month, uint16_t weekday) {
  auto day_number = static_cast<uint16_t>(text_to_number(columns(send_date, 0, 2)));
  auto month_number = static_cast<uint16_t>(text_to_number(columns(send_date, 3, 2)));
  std::string_view rest = columns(send_date, 5);
  bool day_matches = day_number == 0 || day_number == day;
  bool month_matches = month_number == 0 || month_number == month;
  bool weekday_matches =
      (weekday < kWeekdayNames.size() && named_after_first_column(rest, kWeekdayNames[weekday])) ||
      named_after_first_column(rest, "ALL");
  return day_matches && month_matches && weekday_matches;
}

bool is_due_today(std::string_view send_date) {
  ClockReading now = platform_clock();
  return is_due_on(send_date, now.day, now.month, now.weekday);
}

}  // namespace quelp
