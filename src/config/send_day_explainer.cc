// Explaining the send-day rule.
#include "config/send_day_explainer.h"

#include <array>

#include "config/send_day.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// The most days a month has in any year (29 February included).
constexpr std::array<uint16_t, 12> kMostDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Day and month as the rule reads them: two characters each, 0 (any) when not a number.
struct DatePart {
  uint16_t day = 0;
  uint16_t month = 0;
};

std::string_view columns(std::string_view text, size_t start, size_t count) {
  if (start >= text.size()) return {};
  return text.substr(start, count);
}

DatePart read_date_part(std::string_view send_date) {
  DatePart part;
  part.day = static_cast<uint16_t>(text_to_number(columns(send_date, 0, 2)));
  part.month = static_cast<uint16_t>(text_to_number(columns(send_date, 3, 2)));
  return part;
}

// The weekdays the value names, one bit per weekday (bit 0 Sunday), as is_due_on sees
// them on a day and month that the date part lets through.
unsigned weekday_bits(std::string_view send_date, const DatePart& part) {
  const uint16_t day = part.day == 0 ? 1 : part.day;
  const uint16_t month = part.month == 0 ? 1 : part.month;
  unsigned bits = 0;
  for (uint16_t weekday = 0; weekday < 7; ++weekday) {
    if (is_due_on(send_date, day, month, weekday)) bits |= 1u << weekday;
  }
  return bits;
}

bool is_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

// The words of letters after the date, upper-cased.
std::vector<std::string> day_words(std::string_view send_date) {
  std::vector<std::string> words;
  const std::string rest = upper_case(columns(send_date, 5, std::string_view::npos));
  std::string word;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && is_letter(rest[i])) {
      word.push_back(rest[i]);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

bool is_known_name(std::string_view word) {
  for (size_t at = 0; at < kKnownDayNames.size(); at += 4) {
    if (kKnownDayNames.substr(at, 3) == word) return true;
  }
  return false;
}

// "Mondays, Wednesdays and Fridays" (plural) or "a Monday or a Friday" (one date).
std::string weekday_list(unsigned bits, bool plural) {
  std::vector<std::string> names;
  // Listed from Monday on, the way a week is read.
  for (uint16_t i = 1; i <= 7; ++i) {
    const uint16_t weekday = i % 7;
    if ((bits & (1u << weekday)) == 0) continue;
    names.push_back(plural ? std::string(kWeekdays[weekday]) + "s"
                           : "a " + std::string(kWeekdays[weekday]));
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? (plural ? " and " : " or ") : ", ";
    text += names[i];
  }
  return text;
}

// The days a value that can be due matches, e.g. "1 January", "Mondays in March".
std::string matched_days(const DatePart& part, unsigned bits) {
  const bool every_weekday = bits == 0x7F;
  if (part.day == 0 && part.month == 0) {
    return every_weekday ? "every day" : weekday_list(bits, true);
  }
  if (part.day == 0) {
    const std::string month(kMonths[part.month - 1]);
    return every_weekday ? "days in " + month : weekday_list(bits, true) + " in " + month;
  }
  std::string text = part.month == 0
                         ? "day " + std::to_string(part.day) + " of each month"
                         : std::to_string(part.day) + " " + std::string(kMonths[part.month - 1]);
  if (!every_weekday) text += " when it is " + weekday_list(bits, false);
  return text;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Why the value, read in its fixed columns, is never due; empty when it can be.
std::string never_due_as_read(std::string_view send_date) {
  if (send_date.empty()) return "it is empty";
  const DatePart part = read_date_part(send_date);
  if (part.month > 12) return "there is no month " + std::to_string(part.month);
  if (part.day > 31) return "there is no day " + std::to_string(part.day);
  if (part.day != 0 && part.month != 0 && part.day > kMostDays[part.month - 1]) {
    return "there is no " + std::to_string(part.day) + " " + std::string(kMonths[part.month - 1]);
  }
  if (weekday_bits(send_date, part) != 0) return "";
  const std::vector<std::string> words = day_words(send_date);
  bool known = false;
  for (const std::string& word : words) known = known || is_known_name(word);
  const std::string rest = upper_case(columns(send_date, 5, std::string_view::npos));
  if (words.empty()) return "no weekday and no ALL after the date";
  if (known || (!rest.empty() && is_letter(rest[0]))) {
    // A name counts only where it first appears, and not right after the date.
    return "the day names must follow a separator after the date (\"00-00 ALL\")";
  }
  return "it names no day the rule knows (" + std::string(kKnownDayNames) + ")";
}

}  // namespace

std::string two_digit_date(std::string_view send_date) {
  size_t day_digits = 0;
  while (day_digits < send_date.size() && is_digit(send_date[day_digits])) ++day_digits;
  if (day_digits < 1 || day_digits > 2 || day_digits >= send_date.size() ||
      send_date[day_digits] != '-') {
    return "";
  }
  const size_t month_start = day_digits + 1;
  size_t month_end = month_start;
  while (month_end < send_date.size() && is_digit(send_date[month_end])) ++month_end;
  const size_t month_digits = month_end - month_start;
  if (month_digits < 1 || month_digits > 2 || (day_digits == 2 && month_digits == 2)) return "";
  std::string padded(2 - day_digits, '0');
  padded += send_date.substr(0, day_digits);
  padded += '-';
  padded.append(2 - month_digits, '0');
  padded += send_date.substr(month_start);
  return padded;
}

std::string two_digit_reason(std::string_view padded) {
  return "the day and the month need two digits each (\"" + std::string(padded) + "\")";
}

std::string never_due_reason(std::string_view send_date) {
  const std::string reason = never_due_as_read(send_date);
  const std::string padded = two_digit_date(send_date);
  if (reason.empty() || padded.empty()) return reason;
  return two_digit_reason(padded);
}

std::string why_not_due(std::string_view send_date, uint16_t day, uint16_t month,
                        uint16_t weekday) {
  if (is_due_on(send_date, day, month, weekday)) return "";
  const std::string value = "SENDDATE " + std::string(send_date);
  const std::string never = never_due_reason(send_date);
  if (!never.empty()) return value + " is never due: " + never;
  const DatePart part = read_date_part(send_date);
  return value + " matches only " + matched_days(part, weekday_bits(send_date, part));
}

std::vector<std::string> unknown_day_names(std::string_view send_date) {
  std::vector<std::string> unknown;
  for (const std::string& word : day_words(send_date)) {
    if (is_known_name(word)) continue;
    bool seen = false;
    for (const std::string& earlier : unknown) seen = seen || earlier == word;
    if (!seen) unknown.push_back(word);
  }
  return unknown;
}

}  // namespace quelp
