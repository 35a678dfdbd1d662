// The once-a-day test on the configuration file's stamp.
#include "run/once_a_day.h"

#include <string>

#include "support/date_time.h"
#include "support/shared_file.h"

namespace quelp {

namespace {

// Opens the configuration file as the run does, hands it to `step` (which gives a
// failure or nothing) and closes it.
template <typename Step>
std::optional<IoFailure> with_config_file(std::string_view config_path, Step step) {
  // Fills in the code, the words for the step and the path, so that each failure names the
  // configuration file. The step receives this helper as its second argument and builds its own
  // failures with it.
  auto failure = [&](uint16_t code, const char* what) {
    return IoFailure{code, what, std::string(config_path)};
  };
  DiskFile file;
  bind_file_name(file, config_path);
  uint16_t code = shared_open(file, kOpenReadWriteDenyNone, 1);
  if (code != 0) return failure(code, "opening configuration file");
  // The step's failure is the one reported. The file is still closed, but the result of that close
  // is dropped so that it cannot hide the first cause.
  if (std::optional<IoFailure> stopped = step(file, failure)) {
    (void)close_file(file);
    return stopped;
  }
  // After a successful step a failed close still counts as a failure, although the step may have
  // set the stamp by then.
  code = close_file(file);
  if (code != 0) return failure(code, "closing configuration file");
  return std::nullopt;
}

}  // namespace

// The code alone would also match another step that failed with it, so the words must match too.
bool stamp_is_ignored(const IoFailure& failure) {
  return failure.code == kDosNotSupported && failure.what == kStampIgnoredWhat;
}

// The time of day plays no part: a stamp of 00:05 matches a clock at 23:50 on the same date. A
// stamp from a later day is not today either.
bool stamp_shows_today(uint32_t stamp, const ClockReading& now) {
  DateTimeParts stamped = unpack_dos_time(stamp);
  return stamped.year == now.year && stamped.month == now.month && stamped.day == now.day;
}

std::optional<IoFailure> already_ran_today(std::string_view config_path, bool& ran_today,
                                           std::optional<uint32_t>& previous) {
  ran_today = false;
  previous.reset();
  return with_config_file(
      config_path, [&](DiskFile& file, auto failure) -> std::optional<IoFailure> {
        uint32_t stamp = 0;
        uint16_t code = get_file_time(file, stamp);
        if (code != 0) return failure(code, "reading the date stamp of");
        // One clock reading serves both the comparison and the new stamp, so midnight passing in
        // between cannot make them disagree.
        ClockReading now = platform_clock();
        ran_today = stamp_shows_today(stamp, now);
        if (ran_today) return std::nullopt;
        DateTimeParts today{now.year, now.month, now.day, now.hour, now.minute, now.second};
        // A stamp that cannot be set would make every later run of the day post again.
        code = set_file_time(file, pack_dos_time(today));
        // This case must come before the general one, or stamp_is_ignored would not recognise the
        // failure.
        if (code == kDosNotSupported) return failure(code, kStampIgnoredWhat);
        if (code != 0) return failure(code, "setting the date stamp of");
        // Set only once the new stamp is in place, so a value here means there is something for
        // set_back_stamp to restore.
        previous = stamp;
        return std::nullopt;
      });
}

std::optional<IoFailure> set_back_stamp(std::string_view config_path, uint32_t stamp) {
  return with_config_file(config_path,
                          [&](DiskFile& file, auto failure) -> std::optional<IoFailure> {
                            uint16_t code = set_file_time(file, stamp);
                            if (code != 0) return failure(code, "setting back the date stamp of");
                            return std::nullopt;
                          });
}

}  // namespace quelp
