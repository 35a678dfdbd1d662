// The clock.
#include "support/clock.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "support/platform_faults.h"

namespace quelp {

ClockReading platform_clock() {
  // When the clock hook is set, its reading is returned as it is, with none of the adjustments
  // below.
  if (platform_faults().clock) return platform_faults().clock();
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm tm = {};
  localtime_r(&now.tv_sec, &tm);
  ClockReading r;
  // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  r.year = static_cast<uint16_t>(tm.tm_year + 1900);
  r.month = static_cast<uint16_t>(tm.tm_mon + 1);
  r.day = static_cast<uint16_t>(tm.tm_mday);
  r.hour = static_cast<uint16_t>(tm.tm_hour);
  r.minute = static_cast<uint16_t>(tm.tm_min);
  r.second = static_cast<uint16_t>(std::min(tm.tm_sec, 59));  // no leap second
  r.weekday = static_cast<uint16_t>(tm.tm_wday);
  return r;
}

int32_t platform_utc_offset_minutes() {
  const time_t now = time(nullptr);
  struct tm tm = {};
  localtime_r(&now, &tm);
  // tm_gmtoff is in seconds and includes daylight saving, so 19800 gives 330 minutes.
  return static_cast<int32_t>(tm.tm_gmtoff / 60);
}

uint64_t platform_random_seed() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x =
      static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
  // The pid goes into the upper half, so processes that read the same clock value still get
  // different seeds.
  x ^= static_cast<uint64_t>(getpid()) << 32;
  // One splitmix64 step spreads the bits, so runs started close together differ widely.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

void platform_sleep_ms(uint32_t milliseconds) {
  struct timespec left;
  left.tv_sec = static_cast<time_t>(milliseconds / 1000);
  left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // An interrupted nanosleep stores the unslept time in left, so the next round waits only for the
  // rest; another error ends the wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace quelp
