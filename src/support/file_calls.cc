// File calls.
#include "support/file_calls.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/dos_codes.h"
#include "support/dos_path_steps.h"
#include "support/dos_paths.h"
#include "support/errno_codes.h"
#include "support/platform_faults.h"

namespace quelp {

using namespace platform_detail;

namespace {

// Files are opened non-blocking, so that a FIFO or a device answers at once instead of
// waiting for a writer or a reader (or for ever, as /dev/zero gives bytes for ever), and
// then only a regular file is kept; the descriptor is made blocking again for the caller.
constexpr int kRegularFileFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The code for a failed open: a FIFO without a reader, opened for writing, or a device
// without its driver answers ENXIO, which is no regular file either.
uint16_t open_error(int err, const std::string& native) {
  if (err == ENXIO || err == ENODEV) return kDosNotRegularFile;
  return dos_code_for_path(err, native);
}

// Keeps the opened descriptor when it is a regular file. DOS never opens a directory as
// a file: access denied, as Linux says for a directory opened for writing (EISDIR).
uint16_t keep_regular_file(int handle, const std::string& native, int* fd) {
  struct stat st;
  if (fstat(handle, &st) != 0) {
    const int err = errno;
    ::close(handle);
    return dos_code_for_path(err, native);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(handle);
    return S_ISDIR(st.st_mode) ? dos_code_for_path(EISDIR, native) : kDosNotRegularFile;
  }
  const int status = fcntl(handle, F_GETFL);
  if (status < 0 || fcntl(handle, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(handle);
    return dos_code_for_path(err, native);
  }
  *fd = handle;
  return kDosOk;
}
}  // namespace

uint16_t platform_open(std::string_view dos_path, uint8_t access, int* fd) {
  *fd = -1;
  int flags = 0;
  switch (access & 0x07) {
    case 0:
      flags = O_RDONLY;
      break;
    case 1:
      flags = O_WRONLY;
      break;
    case 2:
      flags = O_RDWR;
      break;
    default:
      return kDosAccessDenied;  // DOS knows no other access code
  }
  std::string native;
  int handle = -1;
  if (!on_resolved_path(
          dos_path, native,
          [&](const std::string& path) {
            handle = ::open(path.c_str(), flags | kRegularFileFlags);
            return handle >= 0;
          },
          Memory::kDirectoriesAndFile)) {
    return open_error(errno, native);
  }
  return keep_regular_file(handle, native, fd);
}

uint16_t platform_create(std::string_view dos_path, int* fd) {
  *fd = -1;
  std::string native;
  int handle = -1;
  if (!on_resolved_path(dos_path, native, [&](const std::string& path) {
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | kRegularFileFlags, 0666);
        return handle >= 0;
      })) {
    return open_error(errno, native);
  }
  return keep_regular_file(handle, native, fd);
}

uint16_t platform_create_new(std::string_view dos_path, int* fd) {
  *fd = -1;
  std::string native;
  int handle = -1;
  if (!on_resolved_path(dos_path, native, [&](const std::string& path) {
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                        0666);
        return handle >= 0;
      })) {
    return dos_code_for_path(errno, native);
  }
  *fd = handle;
  return kDosOk;
}

uint16_t platform_open_append(std::string_view dos_path, int* fd) {
  *fd = -1;
  const std::string native = native_path(dos_path);
  const int handle =
      ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | kRegularFileFlags, 0666);
  if (handle < 0) return open_error(errno, native);
  return keep_regular_file(handle, native, fd);
}

uint16_t platform_close(int fd) {
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  if (::close(fd) != 0 && errno != EINTR) return dos_code_from_errno(errno);
  return kDosOk;
}

uint16_t platform_read(int fd, void* buffer, uint32_t count, uint32_t* bytes_read) {
  *bytes_read = 0;
  if (platform_faults().read) {
    const uint16_t injected = platform_faults().read(fd);
    if (injected != 0) return injected;
  }
  auto* out = static_cast<char*>(buffer);
  while (*bytes_read < count) {
    const ssize_t n = ::read(fd, out + *bytes_read, count - *bytes_read);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dos_code_from_errno(errno);
    }
    if (n == 0) break;  // end of file
    *bytes_read += static_cast<uint32_t>(n);
  }
  return kDosOk;
}

uint16_t platform_write(int fd, const void* buffer, uint32_t count) {
  if (platform_faults().write) {
    const uint16_t injected = platform_faults().write(fd);
    if (injected != 0) return injected;
  }
  const auto* in = static_cast<const char*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dos_code_from_errno(errno);
    }
    if (n == 0) return kDosDiskFull;
    done += static_cast<uint32_t>(n);
  }
  return kDosOk;
}

uint16_t platform_seek(int fd, int64_t position) {
  if (lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0) return dos_code_from_errno(errno);
  return kDosOk;
}

uint16_t platform_tell(int fd, int64_t* position) {
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) {
    *position = 0;
    return dos_code_from_errno(errno);
  }
  *position = at;
  return kDosOk;
}

uint16_t platform_file_size(int fd, int64_t* size) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *size = 0;
    return dos_code_from_errno(errno);
  }
  *size = st.st_size;
  return kDosOk;
}

uint16_t platform_truncate(int fd, int64_t size) {
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) return dos_code_from_errno(errno);
  return kDosOk;
}

uint16_t platform_sync(int fd) {
  // EINVAL: a file that cannot be synced (a pipe, some special files); nothing to wait for.
  if (fsync(fd) != 0 && errno != EINVAL) return dos_code_from_errno(errno);
  return kDosOk;
}
uint16_t platform_delete(std::string_view dos_path) {
  std::string native;
  if (!on_resolved_path(dos_path, native,
                        [](const std::string& path) { return unlink(path.c_str()) == 0; })) {
    return dos_code_for_path(errno, native);
  }
  return kDosOk;
}

bool platform_name_taken(std::string_view dos_path) {
  std::string native;
  return on_resolved_path(dos_path, native, [](const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  });
}

uint16_t platform_check_access(std::string_view dos_path, bool for_writing) {
  const std::string native = native_path(dos_path);
  if (native.empty()) return kDosFileNotFound;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return dos_code_for_path(errno, native);
  int mode = for_writing ? W_OK : R_OK;
  // Entries are made in a directory through its search permission as well.
  if (S_ISDIR(st.st_mode)) mode |= X_OK;
  if (faccessat(AT_FDCWD, native.c_str(), mode, AT_EACCESS) != 0)
    return dos_code_for_path(errno, native);
  return kDosOk;
}

}  // namespace quelp
