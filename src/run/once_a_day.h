// The once-a-day test: the configuration file's modification stamp marks the day of the
// last run.
#pragma once

#include <optional>
#include <string_view>

#include "support/io_failure.h"
#include "support/platform.h"

namespace quelp {

// True when the packed stamp's year, month and day are the clock's.
bool stamp_shows_today(uint32_t stamp, const ClockReading& now);

// Opens the configuration file, compares its stamp with today (ran_today) and stamps it
// on the day's first run. Failing to open, stamp or close the file gives the failure.
[[nodiscard]] std::optional<IoFailure> already_ran_today(std::string_view config_path,
                                                         bool& ran_today);

}  // namespace quelp
