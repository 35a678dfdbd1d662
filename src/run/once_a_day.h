// The once-a-day test: the configuration file's modification stamp marks the day of the
// last run; a run that stops before storing anything sets it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "support/io_failure.h"
#include "support/platform.h"

namespace quelp {

// The step a fatal line names when the file system accepted the stamp and did not keep
// it (code 50): the run stops before posting, as each start would post again.
inline constexpr char kStampIgnoredWhat[] =
    "setting the date stamp did not hold (this file system ignores it, so every start "
    "would post again; /F posts anyway) on";

// True for the failure of a stamp the file system did not keep.
bool stamp_is_ignored(const IoFailure& failure);

// True when the packed stamp's year, month and day are the clock's.
bool stamp_shows_today(uint32_t stamp, const ClockReading& now);

// Opens the configuration file, compares its stamp with today (ran_today) and stamps it
// on the day's first run; `previous` then gets the stamp it had before (it stays empty
// when the stamp was left alone), also when closing the file fails afterwards. Failing
// to open, stamp or close the file gives the failure; a stamp the file system answered
// and did not keep gives the one stamp_is_ignored knows (and leaves `previous` empty).
[[nodiscard]] std::optional<IoFailure> already_ran_today(std::string_view config_path,
                                                         bool& ran_today,
                                                         std::optional<uint32_t>& previous);

// Gives the configuration file the packed stamp again (the one already_ran_today
// replaced), so that the next run of the day tries again.
[[nodiscard]] std::optional<IoFailure> set_back_stamp(std::string_view config_path, uint32_t stamp);

}  // namespace quelp
