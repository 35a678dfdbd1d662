// The once-a-day test on the configuration file's stamp.
#include "run/once_a_day.h"

#include "support/date_time.h"
#include "support/fatal.h"
#include "support/shared_file.h"

namespace quelp {

bool stamp_shows_today(uint32_t stamp, const ClockReading& now) {
  DateTimeParts stamped = unpack_dos_time(stamp);
  return stamped.year == now.year && stamped.month == now.month && stamped.day == now.day;
}

bool already_ran_today(std::string_view config_path) {
  DiskFile file;
  bind_file_name(file, config_path);
  open_mode = kOpenReadWriteDenyNone;
  if (!shared_open(file, 1)) {
    fatal_io_error(static_cast<uint16_t>(last_io_result), "opening configuration file",
                   config_path);
  }
  uint32_t stamp = 0;
  uint16_t code = get_file_time(file, stamp);
  if (code != 0) fatal_io_error(code, "reading the date stamp of", config_path);
  ClockReading now = platform_clock();
  bool ran_today = stamp_shows_today(stamp, now);
  if (!ran_today) {
    DateTimeParts today{now.year, now.month, now.day, now.hour, now.minute, now.second};
    // A stamp that cannot be set would make every later run of the day post again.
    code = set_file_time(file, pack_dos_time(today));
    if (code != 0) fatal_io_error(code, "setting the date stamp of", config_path);
  }
  code = close_file(file);
  if (code != 0) fatal_io_error(code, "closing configuration file", config_path);
  return ran_today;
}

}  // namespace quelp
