// How --calendar shows a month: a grid of weeks for a terminal (Monday first, the ISO
// week number in front, today marked), then the legend of the messages due; or the month
// as JSON for scripts.
#pragma once

#include <string>
#include <vector>

#include "tools/calendar/calendar_month.h"

namespace quelp {

// The title naming the configuration, the grid and the legend, line by line.
std::vector<std::string> calendar_lines(const CalendarMonth& calendar,
                                        const std::string& config_path);
// The month on one line: its days, each with its date, weekday, ISO week, whether it is
// today and the numbers of the messages due, and the messages due in the month.
std::string calendar_json(const CalendarMonth& calendar);

}  // namespace quelp
