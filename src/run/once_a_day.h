// The once-a-day test: the configuration file's modification stamp marks the day of the
// last run.
#pragma once

#include <string_view>

#include "support/platform.h"

namespace quelp {

// True when the packed stamp's year, month and day are the clock's.
bool stamp_shows_today(uint32_t stamp, const ClockReading& now);

// Opens the configuration file, compares its stamp with today and stamps it on the
// day's first run. Failing to open, stamp or close the file stops the program.
bool already_ran_today(std::string_view config_path);

}  // namespace quelp
