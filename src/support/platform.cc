// The Linux side of the DOS services: files, region locks, directory search, the clock
// and the console, answering in DOS result codes.
#include "support/platform.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

#include "support/date_time.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace quelp {
namespace {

// What a system call was doing when it failed; a few errnos mean something else there.
enum class Step { kGeneral, kLock };

// The errno that produced the most recent DOS code, for error_text().
int last_errno = 0;
uint16_t last_errno_code = 0;
bool last_errno_unmapped = false;

std::function<uint16_t(int fd)> write_fault_hook;
std::function<uint16_t(int fd)> read_fault_hook;

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool is_device_nul(std::string_view name) {
  return equals_ignoring_case(name, "nul");
}

bool is_directory(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parent_of(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// The one table from errno to DOS result codes. With a path, a missing file whose
// directory is missing as well is "path not found", as DOS reports it.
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
        code = (native != nullptr && !is_directory(parent_of(*native))) ? kDosPathNotFound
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

uint16_t path_error(int err, const std::string& native) {
  return errno_to_dos(err, Step::kGeneral, &native);
}

// --- Packed DOS time: local time in the packed form of the date-time unit. ---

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

// --- Directory search. ---

// DOS wildcards ignoring ASCII case: "*" any run of characters, "?" one character. A
// trailing ".*" also matches a name without an extension, as "*.*" matches every file.
bool wildcard_match(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star_p = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = p++;
      star_n = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
      ++p;
      ++n;
    } else if (star_p != std::string_view::npos) {
      p = star_p + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') {
    return name.find('.') == std::string_view::npos;
  }
  return p == pattern.size();
}

bool has_wildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// Classifies a directory entry; false when the mask does not ask for its kind.
bool classify(const struct stat& st, uint8_t mask, FoundEntry& entry) {
  if (S_ISREG(st.st_mode)) {
    entry.attributes = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? kAttrReadOnly : 0;
    entry.size = st.st_size;
  } else if (S_ISDIR(st.st_mode)) {
    if ((mask & kAttrDirectory) == 0) return false;
    entry.attributes = kAttrDirectory;
    entry.size = 0;
  } else {
    if ((mask & kAttrSystem) == 0) return false;
    entry.attributes = kAttrSystem;
    entry.size = 0;
  }
  entry.packed_time = pack_local_time(st.st_mtime);
  return true;
}

// The entry of a directory that equals the name ignoring case; the first in byte order
// when several do. Empty when there is none.
std::string find_ignoring_case(const std::string& native_dir, std::string_view name) {
  DIR* dir = opendir(native_dir.c_str());
  if (dir == nullptr) return "";
  std::string best;
  while (const dirent* e = readdir(dir)) {
    const std::string_view entry = e->d_name;
    if (equals_ignoring_case(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(dir);
  return best;
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible to do when the console is gone
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

[[noreturn]] void out_of_memory() {
  static const char kLine[] = "Fatal error 203 (out of memory)\r\n";
  write_all(STDOUT_FILENO, kLine, sizeof kLine - 1);
  _exit(203);
}

}  // namespace

uint16_t dos_code_from_errno(int err) {
  return errno_to_dos(err, Step::kGeneral, nullptr);
}

uint16_t dos_code_for_path(int err, std::string_view native_path) {
  const std::string native(native_path);
  return errno_to_dos(err, Step::kGeneral, &native);
}

std::string error_text(uint16_t code) {
  if (code != 0 && code == last_errno_code && last_errno_unmapped && last_errno != 0) {
    return strerror(last_errno);
  }
  switch (code) {
    case kDosOk:
      return "no error";
    case kDosFileNotFound:
      return "file not found";
    case kDosPathNotFound:
      return "path not found";
    case kDosTooManyOpenFiles:
      return "too many open files";
    case kDosAccessDenied:
      return "access denied";
    case kDosInvalidHandle:
      return "invalid handle";
    case kDosLockViolation:
      return "lock violation";
    case kDosFileExists:
      return "file exists";
    case kDosReadPastEnd:
      return "disk read error";
    case kDosDiskFull:
      return "disk write error";
    case kDosFileNotOpen:
      return "file not open";
    case 203:
      return "out of memory";
    default:
      return "error " + std::to_string(code);
  }
}

std::string native_path(std::string_view dos_path) {
  if (dos_path.empty()) return "";
  const bool absolute = is_separator(dos_path.front());
  const bool trailing = is_separator(dos_path.back());
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= dos_path.size(); ++i) {
    if (i == dos_path.size() || is_separator(dos_path[i])) {
      if (i > start) parts.push_back(dos_path.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string out = absolute ? "/" : "";
  bool resolving = true;  // false once a level does not exist: nothing below it can
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (i + 1 == parts.size() && !trailing && is_device_nul(part)) {
      // The device name stands for the directory that holds it.
      if (out.empty()) return ".";
      if (out.size() > 1 && out.back() == '/') out.pop_back();
      return out;
    }
    std::string name(part);
    if (resolving && part != "." && part != "..") {
      const std::string exact = join(out, part);
      struct stat st;
      if (lstat(exact.c_str(), &st) != 0) {
        const std::string found = find_ignoring_case(out.empty() ? "." : out, part);
        if (found.empty()) {
          resolving = false;
        } else {
          name = found;
        }
      }
    }
    out = join(out, name);
  }
  if (trailing && !out.empty() && out.back() != '/') out += '/';
  return out;
}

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
  const std::string native = native_path(dos_path);
  const int handle = ::open(native.c_str(), flags | O_CLOEXEC | O_NOCTTY);
  if (handle < 0) return path_error(errno, native);
  // DOS never opens a directory as a file.
  struct stat st;
  if (fstat(handle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(handle);
    return path_error(EISDIR, native);
  }
  *fd = handle;
  return kDosOk;
}

uint16_t platform_create(std::string_view dos_path, int* fd) {
  *fd = -1;
  const std::string native = native_path(dos_path);
  const int handle =
      ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (handle < 0) return path_error(errno, native);
  *fd = handle;
  return kDosOk;
}

uint16_t platform_create_new(std::string_view dos_path, int* fd) {
  *fd = -1;
  const std::string native = native_path(dos_path);
  const int handle =
      ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (handle < 0) return path_error(errno, native);
  *fd = handle;
  return kDosOk;
}

uint16_t platform_close(int fd) {
  // Linux releases the descriptor even when close reports an error, so it is never retried.
  if (::close(fd) != 0 && errno != EINTR) return dos_code_from_errno(errno);
  return kDosOk;
}

uint16_t platform_read(int fd, void* buffer, uint32_t count, uint32_t* bytes_read) {
  *bytes_read = 0;
  if (read_fault_hook) {
    const uint16_t injected = read_fault_hook(fd);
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
  if (write_fault_hook) {
    const uint16_t injected = write_fault_hook(fd);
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

namespace {

uint16_t set_ofd_lock(int fd, int64_t offset, int64_t length, short type) {
  if (length <= 0) return kDosOk;  // an empty region excludes nothing
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;  // required for open-file-description locks
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return errno_to_dos(errno, Step::kLock, nullptr);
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
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays as it is
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (futimens(fd, times) != 0) return dos_code_from_errno(errno);
  return kDosOk;
}

uint16_t platform_delete(std::string_view dos_path) {
  const std::string native = native_path(dos_path);
  if (unlink(native.c_str()) != 0) return path_error(errno, native);
  return kDosOk;
}

uint16_t platform_rename_noreplace(std::string_view from, std::string_view to) {
  const std::string source = native_path(from);
  // Resolving the target ignoring case makes a name that differs only in case count as
  // taken, so no second file for the same DOS name appears.
  const std::string target = native_path(to);
  if (syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
              RENAME_NOREPLACE) == 0) {
    return kDosOk;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    return path_error(errno, errno == EEXIST ? target : source);
  }
  // The file system cannot rename without replacing; a hard link refuses an existing
  // target as well.
  if (link(source.c_str(), target.c_str()) != 0) {
    return path_error(errno, errno == EEXIST ? target : source);
  }
  if (unlink(source.c_str()) != 0) {
    const int err = errno;
    unlink(target.c_str());  // leave things as they were rather than a file under two names
    return path_error(err, source);
  }
  return kDosOk;
}

uint16_t platform_make_directory(std::string_view dos_path) {
  const std::string native = native_path(dos_path);
  if (mkdir(native.c_str(), 0777) != 0) return path_error(errno, native);
  return kDosOk;
}

uint16_t platform_sync_directory_of(std::string_view dos_path) {
  const std::string dir = parent_of(native_path(dos_path));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return path_error(errno, dir);
  uint16_t code = kDosOk;
  if (fsync(fd) != 0 && errno != EINVAL) code = dos_code_from_errno(errno);
  ::close(fd);
  return code;
}

std::string platform_unique_name(std::string_view dos_directory) {
  std::string native = native_path(dos_directory);
  if (!native.empty() && native.back() != '/') native += '/';
  // No dot in the name, so no *.MSG or JAM file pattern ever matches it.
  std::string pattern = native + "quelp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    dos_code_from_errno(errno);
    return "";
  }
  const bool closed = ::close(fd) == 0;
  const bool deleted = unlink(name.data()) == 0;
  if (!closed || !deleted) return "";
  const std::string generated(name.data() + native.size());
  std::string result(dos_directory);
  if (!result.empty() && !is_separator(result.back())) result += '/';
  return result + generated;
}

std::string platform_current_directory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

uint16_t platform_check_access(std::string_view dos_path, bool for_writing) {
  const std::string native = native_path(dos_path);
  if (native.empty()) return kDosFileNotFound;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return path_error(errno, native);
  int mode = for_writing ? W_OK : R_OK;
  // Entries are made in a directory through its search permission as well.
  if (S_ISDIR(st.st_mode)) mode |= X_OK;
  if (faccessat(AT_FDCWD, native.c_str(), mode, AT_EACCESS) != 0) return path_error(errno, native);
  return kDosOk;
}

uint16_t platform_check_time_settable(std::string_view dos_path) {
  const std::string native = native_path(dos_path);
  struct stat st;
  if (native.empty()) return kDosFileNotFound;
  if (stat(native.c_str(), &st) != 0) return path_error(errno, native);
  const uid_t user = geteuid();
  return user == 0 || st.st_uid == user ? kDosOk : kDosAccessDenied;
}

std::vector<FoundEntry> platform_find(std::string_view dos_pattern, uint8_t attribute_mask) {
  std::vector<FoundEntry> found;
  size_t cut = dos_pattern.size();
  while (cut > 0 && !is_separator(dos_pattern[cut - 1])) --cut;
  const std::string_view dir_text = dos_pattern.substr(0, cut);
  const std::string_view name = dos_pattern.substr(cut);
  if (name.empty()) return found;
  const std::string dir = dir_text.empty() ? "." : native_path(dir_text);
  struct stat st;

  if (is_device_nul(name)) {
    // The device "NUL" is present in every existing directory.
    if (is_directory(dir)) found.push_back(FoundEntry{"NUL", 0, 0, 0});
    return found;
  }
  if (!has_wildcard(name)) {
    const std::string native = native_path(dos_pattern);
    FoundEntry entry;
    if (stat(native.c_str(), &st) == 0 && classify(st, attribute_mask, entry)) {
      entry.name = native.substr(native.rfind('/') + 1);
      found.push_back(entry);
    }
    return found;
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return found;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry_name = e->d_name;
    if (entry_name == "." || entry_name == ".." || !wildcard_match(name, entry_name)) continue;
    FoundEntry entry;
    if (stat(join(dir, entry_name).c_str(), &st) != 0) continue;  // e.g. a dangling link
    if (!classify(st, attribute_mask, entry)) continue;
    entry.name = entry_name;
    found.push_back(entry);
  }
  closedir(d);
  std::sort(found.begin(), found.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  return found;
}

ClockReading platform_clock() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm tm = {};
  localtime_r(&now.tv_sec, &tm);
  ClockReading r;
  r.year = static_cast<uint16_t>(tm.tm_year + 1900);
  r.month = static_cast<uint16_t>(tm.tm_mon + 1);
  r.day = static_cast<uint16_t>(tm.tm_mday);
  r.hour = static_cast<uint16_t>(tm.tm_hour);
  r.minute = static_cast<uint16_t>(tm.tm_min);
  r.second = static_cast<uint16_t>(std::min(tm.tm_sec, 59));  // no leap second
  r.weekday = static_cast<uint16_t>(tm.tm_wday);
  return r;
}

uint64_t platform_random_seed() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x =
      static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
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
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void console_write(std::string_view text) {
  // Written straight to the descriptor: every line is out at once, also under cron.
  write_all(STDOUT_FILENO, text.data(), text.size());
}

void console_line(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  console_write(line);
}

void output_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  console_write(line);
}

void error_output_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  write_all(STDERR_FILENO, line.data(), line.size());
}

void install_out_of_memory_handler() {
  std::set_new_handler(out_of_memory);
}

void guard_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, since the ones below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

void ignore_broken_pipe() {
  signal(SIGPIPE, SIG_IGN);
}

void platform_exit(int code) {
  fflush(stdout);
  exit(code);
}

void set_write_fault_hook(std::function<uint16_t(int fd)> hook) {
  write_fault_hook = std::move(hook);
}

void set_read_fault_hook(std::function<uint16_t(int fd)> hook) {
  read_fault_hook = std::move(hook);
}

}  // namespace quelp
