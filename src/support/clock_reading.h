// ClockReading: one reading of the local date and time, as the clock and its test seam
// give it.
#pragma once

#include <cstdint>

namespace quelp {

// Local date and time with the day of the week (0 Sunday .. 6 Saturday).
struct ClockReading {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint16_t weekday = 0;
};

}  // namespace quelp
