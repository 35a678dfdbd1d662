// The calendar's grid and legend, and its JSON.
#include "tools/calendar/calendar_view.h"

#include <algorithm>
#include <array>

#include "tools/view/view_format.h"

#if QUELP_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace quelp {

namespace {

// Each day's column: the widest a day's line of numbers grows before it goes on on the
// next line, and the blank after it.
constexpr size_t kCellWidth = 8;
constexpr std::string_view kTodayMark = "*";

// A text already wider than the column is returned whole, which moves the rest of its line to the
// right.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string right_aligned(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// A day's numbers as comma-separated lines of at most the cell's width (a number wider
// than that stands alone).
std::vector<std::string> number_lines(const std::vector<int>& numbers) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < numbers.size(); ++i) {
    std::string piece = std::to_string(numbers[i]);
    // The comma belongs to the number before it and counts towards the width. A line that goes on
    // below therefore ends in a comma: 12, 13, 14, 15 become "12,13," and "14,15", because "14,"
    // would make 9 characters.
    if (i + 1 < numbers.size()) piece += ',';
    // The test for an empty line keeps a number wider than the cell from putting a blank line
    // before itself.
    if (!line.empty() && line.size() + piece.size() > kCellWidth) {
      lines.push_back(line);
      line.clear();
    }
    line += piece;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string without_trailing_blanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The column of a day in its week: Monday 0 .. Sunday 6.
size_t column_of(const CalendarDay& day) {
  // Sunday is 0 in the date, so Monday gives 7 % 7 = 0 and Sunday 6 % 7 = 6.
  return (day.date.weekday + 6u) % 7u;
}

// One week's lines: the day numbers, then the numbers of the messages due.
void add_week(std::vector<std::string>& lines, const std::vector<const CalendarDay*>& week) {
  // Columns outside the month stay null and print as blanks. The week must hold at least one day,
  // since its number is read from the first, and no two days of the same weekday, since the later
  // would replace the earlier.
  std::array<const CalendarDay*, 7> columns{};
  for (const CalendarDay* day : week) columns[column_of(*day)] = day;
  std::array<std::vector<std::string>, 7> numbers;
  size_t depth = 0;
  // Four characters and two blanks, as wide as "Week  " in the heading and the six blanks that
  // start each line of numbers; the three must change together.
  std::string first = right_aligned(std::to_string(week.front()->iso_week), 4) + "  ";
  for (size_t c = 0; c < 7; ++c) {
    std::string cell;
    if (columns[c] != nullptr) {
      cell = std::to_string(columns[c]->date.day);
      if (columns[c]->today) cell += kTodayMark;
      numbers[c] = number_lines(columns[c]->messages);
      depth = std::max(depth, numbers[c].size());
    }
    first += padded(cell, kCellWidth + 1);
  }
  lines.push_back(without_trailing_blanks(first));
  // The day with the most lines sets the depth; a week with no message due adds only its line of
  // day numbers.
  for (size_t row = 0; row < depth; ++row) {
    std::string line(6, ' ');
    for (size_t c = 0; c < 7; ++c) {
      line += padded(row < numbers[c].size() ? numbers[c][row] : "", kCellWidth + 1);
    }
    lines.push_back(without_trailing_blanks(line));
  }
}

std::string month_title(const CalendarMonth& calendar) {
  return std::string(month_name(calendar.month)) + " " + std::to_string(calendar.year);
}

}  // namespace

std::vector<std::string> calendar_lines(const CalendarMonth& calendar,
                                        const std::string& config_path) {
  std::vector<std::string> lines;
  lines.push_back(month_title(calendar) + ": the messages of " + config_path +
                  " due each day, by number");
  lines.push_back("");
  std::string heading = "Week  ";
  // Must follow the order of column_of, which puts Sunday last.
  for (uint16_t weekday : {1, 2, 3, 4, 5, 6, 0}) {
    heading += padded(std::string(weekday_name(weekday).substr(0, 3)), kCellWidth + 1);
  }
  lines.push_back(without_trailing_blanks(heading));
  std::vector<const CalendarDay*> week;
  bool today_shown = false;
  for (const CalendarDay& day : calendar.days) {
    // A Monday closes the week collected so far; a month that starts on a Monday has none yet.
    if (!week.empty() && column_of(day) == 0) {
      add_week(lines, week);
      week.clear();
    }
    // Points into calendar.days, which stays unchanged while the weeks are built.
    week.push_back(&day);
    today_shown = today_shown || day.today;
  }
  // The last week has no Monday after it to close it.
  if (!week.empty()) add_week(lines, week);
  lines.push_back("");
  if (today_shown) {
    lines.push_back(std::string(kTodayMark) + " today");
    lines.push_back("");
  }
  // Returning here also guards the call of back() below, which needs at least one message.
  if (calendar.due.empty()) {
    lines.push_back("No message is due in " + month_title(calendar) + ".");
    return lines;
  }
  lines.push_back("Messages due in " + month_title(calendar) + ":");
  // The last number is taken as the longest, which relies on the messages being in ascending
  // order. With 5 and 12 the width is 2, and 5 is written with a blank before it.
  const size_t width = std::to_string(calendar.due.back().number).size();
  for (const ScheduledMessage& m : calendar.due) {
    lines.push_back("  " + right_aligned(std::to_string(m.number), width) + "  " +
                    (m.subject.empty() ? std::string("(no subject)") : m.subject) + ", " +
                    (m.area.empty() ? std::string("no area") : "area " + m.area));
  }
  return lines;
}

#if QUELP_HAVE_JSON

// Every day of the month gets an entry, with an empty array when nothing is due. Days carry only
// message numbers; subject and area are found under the same number in the list at the end.
std::string calendar_json(const CalendarMonth& calendar) {
  nlohmann::ordered_json object;
  object["year"] = calendar.year;
  object["month"] = calendar.month;
  nlohmann::ordered_json days = nlohmann::ordered_json::array();
  for (const CalendarDay& day : calendar.days) {
    nlohmann::ordered_json entry;
    entry["date"] = iso_date_text(day.date);
    entry["weekday"] = weekday_name(day.date.weekday);
    entry["week"] = day.iso_week;
    entry["today"] = day.today;
    entry["messages"] = day.messages;
    days.push_back(entry);
  }
  object["days"] = days;
  nlohmann::ordered_json messages = nlohmann::ordered_json::array();
  for (const ScheduledMessage& m : calendar.due) {
    nlohmann::ordered_json entry;
    entry["number"] = m.number;
    entry["subject"] = m.subject;
    entry["area"] = m.area;
    messages.push_back(entry);
  }
  object["messages"] = messages;
  // An indent of -1 puts the document on a single line.
  return with_controls_escaped(
      object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

#else

std::string calendar_json(const CalendarMonth&) {
  return "";
}

#endif

}  // namespace quelp
