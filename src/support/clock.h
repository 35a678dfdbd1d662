// The system clock as the program reads it: the local date and time, the offset from
// UTC, a seed for the run's random generator, and waiting.
#pragma once

#include <cstdint>

#include "support/clock_reading.h"

namespace quelp {

ClockReading platform_clock();
// The local time's offset from UTC in minutes at this moment (east positive).
int32_t platform_utc_offset_minutes();
// A seed for the run's random generator: the clock in nanoseconds mixed with the pid.
uint64_t platform_random_seed();
void platform_sleep_ms(uint32_t milliseconds);

}  // namespace quelp
