// Region locks.
#include "support/lock_calls.h"

#include <errno.h>
#include <fcntl.h>

#include "support/dos_codes.h"
#include "support/errno_codes.h"

namespace quelp {

namespace {

// Sets or clears a byte-range lock without waiting, so a conflict returns at once as a lock
// violation. The lock belongs to the open file description: a second open of the file conflicts
// even within this process.
uint16_t set_ofd_lock(int fd, int64_t offset, int64_t length, short type) {
  // To fcntl a length of 0 means up to the end of the file.
  if (length <= 0) return kDosOk;  // an empty region excludes nothing
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;  // required for open-file-description locks
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return dos_code_for_lock(errno);
  }
  return kDosOk;
}

}  // namespace

uint16_t platform_lock(int fd, int64_t offset, int64_t length) {
  return set_ofd_lock(fd, offset, length, F_WRLCK);
}

uint16_t platform_unlock(int fd, int64_t offset, int64_t length) {
  return set_ofd_lock(fd, offset, length, F_UNLCK);
}

}  // namespace quelp
