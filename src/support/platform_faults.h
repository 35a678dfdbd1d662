// The platform layer's fault table: the failures and interruptions tests make the
// platform calls meet. Nothing is set in a normal run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "support/clock_reading.h"

namespace quelp {

struct PlatformFaults {
  // Called before every platform_write (platform_read); a non-zero answer makes that
  // call fail with the code without writing (reading).
  std::function<uint16_t(int fd)> write;
  std::function<uint16_t(int fd)> read;
  // platform_clock answers what this gives instead of reading the system clock.
  std::function<ClockReading()> clock;
  // A non-zero errno makes every creation of an unnamed file fail with it, as on a file
  // system without them.
  int unnamed_file_errno = 0;
  // A non-zero errno makes every rename-without-replace, or every hard link, of a named
  // temporary file to its name fail with it, as on a file system without them (EINVAL,
  // EPERM, EOPNOTSUPP).
  int rename_noreplace_errno = 0;
  int hard_link_errno = 0;
  // Called at the start of every platform_link_unnamed and platform_store_temporary (a
  // test may end the process there); the hook may remove itself.
  std::function<void()> before_link;
  // Called by platform_store_temporary after the name was claimed and before it is
  // checked, with the name's path (a test may swap the file there); it may remove itself.
  std::function<void(const std::string& native_name)> after_claim;
  // platform_set_file_time leaves out the system call and goes on as though it had
  // answered success, as the FUSE mounts that ignore a new time do.
  bool file_times_ignored = false;
  // Directory searches treat every entry's type as unknown, as some file systems report
  // it, and stat each entry for its kind.
  bool unknown_entry_types = false;
  // The directory watch: every taking of changes reports that the queue overflowed; no
  // watch can be set; every file system is taken for one whose changes are not all seen
  // (network, FUSE).
  bool watch_queue_overflows = false;
  bool watch_refused = false;
  bool watch_untrusted = false;
};

// The one table, which tests set and reset.
PlatformFaults& platform_faults();
// Clears every fault.
void reset_platform_faults();

}  // namespace quelp
