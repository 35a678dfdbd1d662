// The errno table.
#include "support/errno_codes.h"

#include <errno.h>

#include <string>

#include "support/dos_codes.h"
#include "support/dos_path_steps.h"

namespace quelp {
namespace {

// What a system call was doing when it failed; a few errnos mean something else there.
enum class Step { kGeneral, kLock };

// The errno that produced the most recent DOS code, for error_text().
int last_errno = 0;
uint16_t last_errno_code = 0;
bool last_errno_unmapped = false;

// With a path, a missing file whose directory is missing as well is "path not found",
// as DOS reports it.
uint16_t errno_to_dos(int err, Step step, const std::string* native) {
  uint16_t code = kDosAccessDenied;
  bool unmapped = false;
  if (step == Step::kLock && (err == EAGAIN || err == EACCES)) {
    code = kDosLockViolation;
  } else if (step == Step::kLock && (err == ENOLCK || err == EINVAL || err == EOPNOTSUPP)) {
    code = kDosOk;  // no locking on this file system: granted, as DOS without file sharing
  } else {
    switch (err) {
      case ENOENT:
        code = (native != nullptr &&
                !platform_detail::is_directory(platform_detail::parent_of(*native)))
                   ? kDosPathNotFound
                   : kDosFileNotFound;
        break;
      case ENOTDIR:
        code = kDosPathNotFound;
        break;
      case EMFILE:
      case ENFILE:
        code = kDosTooManyOpenFiles;
        break;
      case EACCES:
      case EPERM:
      case EROFS:
      case EISDIR:
        code = kDosAccessDenied;
        break;
      case EBADF:
        code = kDosInvalidHandle;
        break;
      case EEXIST:
        code = kDosFileExists;
        break;
      case ENOSPC:
      case EDQUOT:
        code = kDosDiskFull;
        break;
      default:
        code = kDosAccessDenied;
        unmapped = true;
        break;
    }
  }
  last_errno = err;
  last_errno_code = code;
  last_errno_unmapped = unmapped;
  return code;
}

}  // namespace

uint16_t dos_code_from_errno(int err) {
  return errno_to_dos(err, Step::kGeneral, nullptr);
}

uint16_t dos_code_for_path(int err, std::string_view native_path) {
  const std::string native(native_path);
  return errno_to_dos(err, Step::kGeneral, &native);
}

uint16_t dos_code_for_lock(int err) {
  return errno_to_dos(err, Step::kLock, nullptr);
}

int unmapped_errno_of(uint16_t code) {
  if (code != 0 && code == last_errno_code && last_errno_unmapped) return last_errno;
  return 0;
}

}  // namespace quelp
