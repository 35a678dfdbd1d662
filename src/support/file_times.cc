// File times.
#include "support/file_times.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/date_time.h"
#include "support/dos_codes.h"
#include "support/dos_paths.h"
#include "support/errno_codes.h"
#include "support/file_calls.h"
#include "support/platform_faults.h"
#include "support/temporary_files.h"

namespace quelp {
namespace platform_detail {

uint32_t pack_local_time(time_t t) {
  struct tm tm;
  if (localtime_r(&t, &tm) == nullptr) return 0;
  DateTimeParts parts;
  parts.year = static_cast<uint16_t>(tm.tm_year + 1900);
  parts.month = static_cast<uint16_t>(tm.tm_mon + 1);
  parts.day = static_cast<uint16_t>(tm.tm_mday);
  parts.hour = static_cast<uint16_t>(tm.tm_hour);
  parts.minute = static_cast<uint16_t>(tm.tm_min);
  parts.second = static_cast<uint16_t>(std::min(tm.tm_sec, 59));
  // The packed form holds 1980 to 2107 only.
  if (tm.tm_year + 1900 < 1980) {
    parts = DateTimeParts{1980, 1, 1, 0, 0, 0};
  } else if (tm.tm_year + 1900 > 2107) {
    parts = DateTimeParts{2107, 12, 31, 23, 59, 58};
  }
  return pack_dos_time(parts);
}

}  // namespace platform_detail

namespace {

time_t unpack_local_time(uint32_t packed) {
  const DateTimeParts parts = unpack_dos_time(packed);
  struct tm tm = {};
  tm.tm_year = parts.year - 1900;
  tm.tm_mon = parts.month - 1;
  tm.tm_mday = parts.day;
  tm.tm_hour = parts.hour;
  tm.tm_min = parts.minute;
  tm.tm_sec = parts.second;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

}  // namespace

using platform_detail::pack_local_time;

uint16_t platform_get_file_time(int fd, uint32_t* packed) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *packed = 0;
    return dos_code_from_errno(errno);
  }
  *packed = pack_local_time(st.st_mtime);
  return kDosOk;
}

uint16_t platform_set_file_time(int fd, uint32_t packed) {
  const time_t t = unpack_local_time(packed);
  if (t == static_cast<time_t>(-1)) return dos_code_from_errno(EINVAL);
  // Both times are given, the access time as the file has it: some FUSE mounts answer a
  // call that leaves one of them out (UTIME_OMIT) with success and change nothing.
  struct stat before;
  if (fstat(fd, &before) != 0) return dos_code_from_errno(errno);
  struct timespec times[2];
  times[0] = before.st_atim;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (!platform_faults().file_times_ignored && futimens(fd, times) != 0)
    return dos_code_from_errno(errno);
  // Success is believed only when the file shows the time afterwards. A file system that
  // keeps coarser times than two seconds is still close enough for a date stamp.
  struct stat after;
  if (fstat(fd, &after) != 0) return dos_code_from_errno(errno);
  const time_t kept = after.st_mtim.tv_sec;
  if (kept < t - 2 || kept > t + 2) return kDosNotSupported;
  return kDosOk;
}

uint16_t platform_check_time_kept(std::string_view dos_directory) {
  // 2000-01-01 12:00:00: unlike the time of a file just made, whatever the clock says.
  constexpr uint32_t kTrialTime = ((20u << 9 | 1u << 5 | 1u) << 16) | (12u << 11);
  int fd = -1;
  if (platform_create_unnamed(dos_directory, &fd)) {
    const uint16_t code = platform_set_file_time(fd, kTrialTime);
    platform_close(fd);
    return code;
  }
  // Without unnamed files, a named one that is removed again at once.
  uint16_t refused = kDosOk;
  const std::string name = platform_unique_name(dos_directory, &refused);
  if (name.empty()) return refused != kDosOk ? refused : kDosAccessDenied;
  uint16_t code = platform_create_new(name, &fd);
  if (code != 0) return code;
  code = platform_set_file_time(fd, kTrialTime);
  platform_close(fd);
  const uint16_t deleted = platform_delete(name);
  return code != 0 ? code : deleted;
}

uint16_t platform_check_time_settable(std::string_view dos_path) {
  const std::string native = native_path(dos_path);
  struct stat st;
  if (native.empty()) return kDosFileNotFound;
  if (stat(native.c_str(), &st) != 0) return dos_code_for_path(errno, native);
  const uid_t user = geteuid();
  return user == 0 || st.st_uid == user ? kDosOk : kDosAccessDenied;
}

}  // namespace quelp
