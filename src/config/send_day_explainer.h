// The send-day rule told in words: on which days a SENDDATE value is due, why it is not
// due on a date, whether it can ever be due, and the day names it uses that the rule
// does not know. Agrees with is_due_on (send_day.h), which it asks for the weekdays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelp {

// The names the rule knows after the date: the weekdays, Wednesday spelled WEN, and ALL.
inline constexpr std::string_view kKnownDayNames = "SUN MON TUE WEN THU FRI SAT ALL";

// Empty when the value (as read, upper-cased) is due on the date; otherwise why not, e.g.
// "SENDDATE 01-01 ALL matches only 1 January" or "SENDDATE 00-00 is never due: ...".
std::string why_not_due(std::string_view send_date, uint16_t day, uint16_t month, uint16_t weekday);

// Empty when the value is due on at least one date of some year; otherwise the reason,
// e.g. "no weekday and no ALL after the date".
std::string never_due_reason(std::string_view send_date);

// The value with its day and month written in two digits each ("01-01 ALL") when it
// gives one of them in one digit ("1-1 ALL", "01-1 ALL"); empty otherwise. The rule reads
// fixed columns, so such a value names other days than meant, usually none.
std::string two_digit_date(std::string_view send_date);
// The words for such a value, given its two-digit form: "the day and the month need two
// digits each ("01-01 ALL")".
std::string two_digit_reason(std::string_view padded);

// The words after the date (from the sixth character on) made of letters that are not
// one of the known names, in order, each once ("WED" in "MON,WED").
std::vector<std::string> unknown_day_names(std::string_view send_date);

}  // namespace quelp
