// The Linux side of the DOS services: files, region locks, directory search, the clock
// and the console, answering in DOS result codes.
#include "support/platform.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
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
#include <cstddef>
#include <new>
#include <unordered_map>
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
std::function<ClockReading()> clock_hook;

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

// Files are opened non-blocking, so that a FIFO or a device answers at once instead of
// waiting for a writer or a reader (or for ever, as /dev/zero gives bytes for ever), and
// then only a regular file is kept; the descriptor is made blocking again for the caller.
constexpr int kRegularFileFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The code for a failed open: a FIFO without a reader, opened for writing, or a device
// without its driver answers ENXIO, which is no regular file either.
uint16_t open_error(int err, const std::string& native) {
  if (err == ENXIO || err == ENODEV) return kDosNotRegularFile;
  return path_error(err, native);
}

// Keeps the opened descriptor when it is a regular file. DOS never opens a directory as
// a file: access denied, as Linux says for a directory opened for writing (EISDIR).
uint16_t keep_regular_file(int handle, const std::string& native, int* fd) {
  struct stat st;
  if (fstat(handle, &st) != 0) {
    const int err = errno;
    ::close(handle);
    return path_error(err, native);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(handle);
    return S_ISDIR(st.st_mode) ? path_error(EISDIR, native) : kDosNotRegularFile;
  }
  const int status = fcntl(handle, F_GETFL);
  if (status < 0 || fcntl(handle, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(handle);
    return path_error(err, native);
  }
  *fd = handle;
  return kDosOk;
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

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// How many entries each directory had when it was last read whole (keyed by its native
// path without a trailing separator). Only a hint for choosing how to look for a case
// variant: either way finds the same entry.
std::unordered_map<std::string, size_t> listed_sizes;

std::string without_trailing_separator(const std::string& native_dir) {
  std::string key = native_dir;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

void note_listed_size(const std::string& native_dir, size_t entries) {
  listed_sizes[without_trailing_separator(native_dir)] = entries;
}

// The entry of a directory that equals the name ignoring case; the first in byte order
// when several do. Empty when there is none. `listed`, when given, tells whether the
// directory could be read at all.
std::string find_ignoring_case(const std::string& native_dir, std::string_view name,
                               bool* listed = nullptr) {
  DIR* dir = opendir(native_dir.c_str());
  if (listed != nullptr) *listed = dir != nullptr;
  if (dir == nullptr) return "";
  std::string best;
  size_t entries = 0;
  while (const dirent* e = readdir(dir)) {
    ++entries;
    const std::string_view entry = e->d_name;
    if (equals_ignoring_case(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(dir);
  note_listed_size(native_dir, entries);
  return best;
}

// A name with at most this many ASCII letters has few enough case variants (2 to the
// number of letters) to look each up, in a directory too large to read cheaply.
constexpr size_t kProbedLetters = 3;
// More entries than one read of a directory returns: reading it whole costs more than
// looking up the few case variants of a short name.
constexpr size_t kProbeAboveEntries = 1000;

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a case variant of the name is better looked up one by one than searched for
// in a listing of the directory.
bool probe_variants_in(const std::string& native_dir, std::string_view name) {
  if (std::count_if(name.begin(), name.end(), is_ascii_letter) >
      static_cast<long>(kProbedLetters)) {
    return false;
  }
  const auto size = listed_sizes.find(without_trailing_separator(native_dir));
  return size != listed_sizes.end() && size->second > kProbeAboveEntries;
}

// The same answer as find_ignoring_case for a name with few letters, found by looking up
// each of its case variants (other than the name as written, which the caller looked up
// already): the first existing one in byte order, or empty.
std::string probe_case_variants(const std::string& native_dir, std::string_view name) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i) {
    if (is_ascii_letter(name[i])) letters.push_back(i);
  }
  std::string best;
  std::string variant(name);
  for (uint32_t bits = 0; bits < (1u << letters.size()); ++bits) {
    for (size_t j = 0; j < letters.size(); ++j) {
      const char c = ascii_lower(name[letters[j]]);
      variant[letters[j]] = (bits & (1u << j)) != 0 ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (variant == name) continue;
    struct stat st;
    if (lstat(join(native_dir, variant).c_str(), &st) == 0 && (best.empty() || variant < best)) {
      best = variant;
    }
  }
  return best;
}

// --- Resolving DOS paths. ---

// Directories already resolved in this run: the text of a directory prefix as the caller
// gave it ("host/MSGS/LOCAL") and the native path it resolved to ("host/msgs/local").
// Only directories found to exist are remembered, so a directory or a name that appears
// later is always looked for again.
std::unordered_map<std::string, std::string> resolved_directories;
// Existing files opened or looked at by a name that had to be resolved, the same way:
// only for steps that use a file that is there, never for ones that create, name or
// remove one, so a file that is gone is not brought back under a remembered spelling.
std::unordered_map<std::string, std::string> resolved_files;

// What a resolution may take from, and add to, the remembered resolutions.
enum class Memory { kNone, kDirectories, kDirectoriesAndFile };

bool force_unknown_entry_types = false;

// A DOS path taken apart: where each component ends in the text, and its components.
struct PathParts {
  bool absolute = false;
  bool trailing = false;  // ends with a separator: names a directory
  std::vector<std::string_view> parts;
  std::vector<size_t> ends;  // ends[i]: the offset just after parts[i] in the text
};

PathParts split_path(std::string_view dos_path) {
  PathParts p;
  if (dos_path.empty()) return p;
  p.absolute = is_separator(dos_path.front());
  p.trailing = is_separator(dos_path.back());
  size_t start = 0;
  for (size_t i = 0; i <= dos_path.size(); ++i) {
    if (i == dos_path.size() || is_separator(dos_path[i])) {
      if (i > start) {
        p.parts.push_back(dos_path.substr(start, i - start));
        p.ends.push_back(i);
      }
      start = i + 1;
    }
  }
  return p;
}

// A directory prefix resolved: its native path, whether every level of it exists as
// far as the resolution saw, and whether a remembered resolution was used.
struct ResolvedDirectory {
  std::string native;
  bool exists = true;
  bool remembered = false;
};

// Resolves the first `count` components of the path; with `use_memory`, starting from
// the longest prefix remembered, and remembering every level found.
ResolvedDirectory resolve_directory(std::string_view dos_path, const PathParts& p, size_t count,
                                    bool use_memory) {
  ResolvedDirectory dir;
  dir.native = p.absolute ? "/" : "";
  size_t first = 0;
  if (use_memory) {
    for (size_t level = count; level > 0; --level) {
      const auto hit =
          resolved_directories.find(std::string(dos_path.substr(0, p.ends[level - 1])));
      if (hit != resolved_directories.end()) {
        dir.native = hit->second;
        dir.remembered = true;
        first = level;
        break;
      }
    }
  }
  for (size_t i = first; i < count; ++i) {
    const std::string_view part = p.parts[i];
    std::string name(part);
    if (dir.exists && part != "." && part != "..") {
      const std::string exact = join(dir.native, part);
      struct stat st;
      if (lstat(exact.c_str(), &st) != 0) {
        const std::string found = find_ignoring_case(dir.native.empty() ? "." : dir.native, part);
        if (found.empty()) {
          dir.exists = false;  // nothing below a missing level can exist
        } else {
          name = found;
        }
      }
    }
    dir.native = join(dir.native, name);
    if (dir.exists) resolved_directories[std::string(dos_path.substr(0, p.ends[i]))] = dir.native;
  }
  return dir;
}

// Forgets the remembered levels of the path's directory prefix.
void forget_directory(std::string_view dos_path, const PathParts& p, size_t count) {
  resolved_files.erase(std::string(dos_path));
  for (size_t level = count; level > 0; --level) {
    resolved_directories.erase(std::string(dos_path.substr(0, p.ends[level - 1])));
  }
}

// A whole path resolved. `directory_seen` is set when the resolution itself just found
// the directory there (it scanned it), `remembered` when it relied on a remembered one.
struct Resolution {
  std::string native;
  std::string directory;  // the native directory holding the last component
  bool remembered = false;
  bool file_remembered = false;
  bool directory_seen = false;
};

Resolution resolve_with(std::string_view dos_path, Memory memory) {
  Resolution r;
  if (dos_path.empty()) return r;
  if (memory == Memory::kDirectoriesAndFile) {
    const auto hit = resolved_files.find(std::string(dos_path));
    if (hit != resolved_files.end()) {
      r.native = hit->second;
      r.directory = parent_of(r.native);
      r.remembered = r.file_remembered = true;
      return r;
    }
  }
  const bool use_memory = memory != Memory::kNone;
  const PathParts p = split_path(dos_path);
  const size_t n = p.parts.size();
  if (p.trailing || n == 0) {
    const ResolvedDirectory dir = resolve_directory(dos_path, p, n, use_memory);
    r.native = dir.native;
    r.remembered = dir.remembered;
    if (!r.native.empty() && r.native.back() != '/') r.native += '/';
    r.directory = r.native;
    return r;
  }
  const std::string_view last = p.parts[n - 1];
  ResolvedDirectory dir = resolve_directory(dos_path, p, n - 1, use_memory);
  r.remembered = dir.remembered;
  if (is_device_nul(last)) {
    // The device name stands for the directory that holds it.
    if (dir.native.empty()) dir.native = ".";
    if (dir.native.size() > 1 && dir.native.back() == '/') dir.native.pop_back();
    r.native = dir.native;
    r.directory = parent_of(r.native);
    return r;
  }
  r.directory = dir.native.empty() ? "." : dir.native;
  std::string name(last);
  bool present = false;  // the name is there, as written or as a case variant
  if (dir.exists && last != "." && last != "..") {
    const std::string exact = join(dir.native, last);
    struct stat st;
    present = lstat(exact.c_str(), &st) == 0;
    if (!present && probe_variants_in(r.directory, last)) {
      // The probes do not tell whether the directory is there: directory_seen stays false.
      name = probe_case_variants(dir.native, last);
      present = !name.empty();
      if (!present) name = std::string(last);
    } else if (!present) {
      bool listed = false;
      const std::string found = find_ignoring_case(r.directory, last, &listed);
      if (!listed && dir.remembered) {
        // The remembered directory has gone: resolve the path again from the start.
        forget_directory(dos_path, p, n - 1);
        return resolve_with(dos_path, Memory::kNone);
      }
      r.directory_seen = listed;
      present = !found.empty();
      if (present) name = found;
    }
  }
  r.native = join(dir.native, name);
  if (present && memory == Memory::kDirectoriesAndFile) {
    resolved_files[std::string(dos_path)] = r.native;
  }
  return r;
}

Resolution resolve(std::string_view dos_path) {
  return resolve_with(dos_path, Memory::kDirectories);
}

// The directory part of a path to a file ("host/MSGS/" of "host/MSGS/5.msg"), so that
// the directory is resolved without the file; the parent directory's text for a path
// that names a directory itself.
std::string directory_text_of(std::string_view dos_path) {
  size_t end = dos_path.size();
  while (end > 0 && is_separator(dos_path[end - 1])) --end;
  size_t cut = end;
  while (cut > 0 && !is_separator(dos_path[cut - 1])) --cut;
  if (end == 0) return std::string(dos_path);  // the root, or nothing
  return std::string(dos_path.substr(0, cut));
}

// Runs a step on the resolved path. When the step fails because a file or directory is
// missing, and the path went through a remembered file, or a remembered directory that
// is no longer there, the path is resolved again (once) and the step repeated on the
// fresh resolution if that differs. The step returns true on success and leaves errno
// set otherwise.
template <typename PathStep>
bool on_resolved_path(std::string_view dos_path, std::string& native, PathStep step,
                      Memory memory = Memory::kDirectories) {
  Resolution r = resolve_with(dos_path, memory);
  native = r.native;
  if (step(native)) return true;
  const int err = errno;
  const bool stale =
      r.file_remembered || (r.remembered && !r.directory_seen && !is_directory(r.directory));
  if ((err != ENOENT && err != ENOTDIR) || !stale) {
    errno = err;
    return false;
  }
  const PathParts p = split_path(dos_path);
  forget_directory(dos_path, p, p.parts.size());
  r = resolve_with(dos_path, Memory::kNone);
  if (r.native == native) {
    errno = err;
    return false;
  }
  native = r.native;
  return step(native);
}

// A claiming step (link, rename, exclusive create) on the path: its last component
// resolved ignoring case, or taken as written in the resolved directory. A directory
// remembered but gone is resolved again either way.
template <typename PathStep>
bool on_claimed_path(std::string_view dos_path, const NoCaseVariant& no_case_variant,
                     std::string& native, PathStep step) {
  if (no_case_variant && no_case_variant()) {
    size_t cut = dos_path.size();
    while (cut > 0 && !is_separator(dos_path[cut - 1])) --cut;
    native = join(resolve(dos_path.substr(0, cut)).native, dos_path.substr(cut));
    if (step(native)) return true;
    if (errno != ENOENT) return false;
  }
  return on_resolved_path(dos_path, native, step);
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
  static const char kLine[] = "Fatal error 203 (out of memory)\n";
  write_all(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(203);
}

// The console's text in one write, so that lines on standard output and standard error
// keep their order in a file both go to. A BEL rings only on a terminal; in a file, a
// pipe, the journal or a cron mail it is a stray control character and is left out.
void write_console(int fd, std::string_view text, bool end_line) {
  constexpr char kBell = 7;
  const bool keep_bells = text.find(kBell) == std::string_view::npos || isatty(fd) == 1;
  std::string line;
  line.reserve(text.size() + 1);
  for (char c : text) {
    if (c != kBell || keep_bells) line += c;
  }
  if (end_line) line += '\n';
  write_all(fd, line.data(), line.size());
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
    case kDosNotSupported:
      return "not supported";
    case kDosNotRegularFile:
      return "is not a regular file";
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
  return resolve(dos_path).native;
}

std::string disk_path(std::string_view dos_path) {
  const PathParts p = split_path(dos_path);
  if (!p.parts.empty() && !p.trailing && is_device_nul(p.parts.back())) {
    return join(resolve(directory_text_of(dos_path)).native, p.parts.back());
  }
  return resolve(dos_path).native;
}

std::string disk_path(std::string_view dos_path, std::string_view written) {
  const std::string shown = disk_path(dos_path);
  const PathParts s = split_path(shown);
  const PathParts w = split_path(written);
  if (s.parts.size() != w.parts.size() || s.absolute != w.absolute) return shown;
  size_t present = 0;
  struct stat st;
  while (present < s.parts.size() && lstat(shown.substr(0, s.ends[present]).c_str(), &st) == 0) {
    ++present;
  }
  if (present == s.parts.size()) return shown;
  std::string result =
      present == 0 ? std::string(s.absolute ? "/" : "") : shown.substr(0, s.ends[present - 1]);
  for (size_t i = present; i < w.parts.size(); ++i) result = join(result, w.parts[i]);
  if (s.trailing) result += '/';
  return result;
}

void platform_forget_resolved_directories() {
  resolved_directories.clear();
  resolved_files.clear();
  listed_sizes.clear();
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
    return path_error(errno, native);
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

namespace {

bool file_times_ignored = false;

}  // namespace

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
  if (!file_times_ignored && futimens(fd, times) != 0) return dos_code_from_errno(errno);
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

void set_file_times_ignored(bool ignored) {
  file_times_ignored = ignored;
}

uint16_t platform_delete(std::string_view dos_path) {
  std::string native;
  if (!on_resolved_path(dos_path, native,
                        [](const std::string& path) { return unlink(path.c_str()) == 0; })) {
    return path_error(errno, native);
  }
  return kDosOk;
}

uint16_t platform_rename_noreplace(std::string_view from, std::string_view to) {
  // Resolving the target ignoring case makes a name that differs only in case count as
  // taken, so no second file for the same DOS name appears.
  std::string source = native_path(from);
  std::string target;
  const auto rename_to = [&](const std::string& path) {
    return syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(),
                   RENAME_NOREPLACE) == 0;
  };
  if (on_resolved_path(to, target, rename_to)) return kDosOk;
  int err = errno;
  if ((err == ENOENT || err == ENOTDIR) && !is_directory(resolve(from).directory)) {
    // The source's remembered directory may have gone: once more with it resolved afresh.
    const PathParts p = split_path(from);
    forget_directory(from, p, p.parts.empty() ? 0 : p.parts.size() - 1);
    source = resolve_with(from, Memory::kNone).native;
    if (rename_to(target)) return kDosOk;
    err = errno;
  }
  errno = err;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    return path_error(errno, errno == EEXIST ? target : source);
  }
  // The file system cannot rename without replacing; a hard link refuses an existing
  // target as well.
  if (link(source.c_str(), target.c_str()) != 0) {
    return path_error(errno, errno == EEXIST ? target : source);
  }
  if (unlink(source.c_str()) != 0) {
    const int unlink_err = errno;
    unlink(target.c_str());  // leave things as they were rather than a file under two names
    return path_error(unlink_err, source);
  }
  return kDosOk;
}

uint16_t platform_make_directory(std::string_view dos_path) {
  std::string native;
  if (!on_resolved_path(dos_path, native,
                        [](const std::string& path) { return mkdir(path.c_str(), 0777) == 0; })) {
    return path_error(errno, native);
  }
  return kDosOk;
}

uint16_t platform_sync_directory_of(std::string_view dos_path) {
  // Only the directory part is resolved: the file itself is not needed for its directory.
  // (A last component "Nul" names the directory itself, so its parent is meant.)
  const PathParts p = split_path(dos_path);
  const bool device = !p.parts.empty() && !p.trailing && is_device_nul(p.parts.back());
  const std::string text =
      device ? parent_of(native_path(dos_path)) + "/" : directory_text_of(dos_path);
  std::string dir;
  int fd = -1;
  if (!on_resolved_path(text, dir, [&](const std::string& path) {
        fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd >= 0;
      })) {
    return path_error(errno, dir);
  }
  uint16_t code = kDosOk;
  if (fsync(fd) != 0 && errno != EINVAL) code = dos_code_from_errno(errno);
  ::close(fd);
  return code;
}

std::string platform_unique_name(std::string_view dos_directory, uint16_t* refused) {
  if (refused != nullptr) *refused = kDosOk;
  std::string native;
  std::vector<char> name;
  int fd = -1;
  const bool made = on_resolved_path(dos_directory, native, [&](const std::string& path) {
    std::string dir = path;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // No dot after the prefix, so no *.MSG or JAM file pattern ever matches it.
    const std::string pattern = dir + kTemporaryPrefix + "XXXXXX";
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = mkostemp(name.data(), O_CLOEXEC);
    return fd >= 0;
  });
  if (!native.empty() && native.back() != '/') native += '/';
  if (!made) {
    const uint16_t code = path_error(errno, native + "quelp");  // a missing directory: 3
    if (refused != nullptr) *refused = code;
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

namespace {

int unnamed_file_fault = 0;
int rename_noreplace_fault = 0;
int hard_link_fault = 0;
std::function<void()> before_link_hook;
std::function<void(const std::string&)> after_claim_hook;

void run_before_link_hook() {
  if (!before_link_hook) return;
  const std::function<void()> hook = before_link_hook;  // the hook may remove itself
  hook();
}

// Whether /proc/self/fd is there, through which an unnamed file gets its name; looked at
// once a run.
bool descriptor_links_available() {
  static const bool available = [] {
    struct stat st;
    return stat("/proc/self/fd", &st) == 0 && S_ISDIR(st.st_mode);
  }();
  return available;
}

}  // namespace

bool platform_create_unnamed(std::string_view dos_directory, int* fd) {
  *fd = -1;
  if (!descriptor_links_available()) return false;
  std::string native;
  int handle = -1;
  const bool made = on_resolved_path(dos_directory, native, [&](const std::string& path) {
    if (unnamed_file_fault != 0) {
      errno = unnamed_file_fault;
      return false;
    }
    handle = ::open(path.empty() ? "." : path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    return handle >= 0;
  });
  if (!made) return false;
  *fd = handle;
  return true;
}

uint16_t platform_link_unnamed(int fd, std::string_view dos_path,
                               const NoCaseVariant& no_case_variant) {
  run_before_link_hook();
  const std::string source = "/proc/self/fd/" + std::to_string(fd);
  // Resolving the target ignoring case makes a name that differs only in case count as
  // taken. linkat never replaces nor follows an entry at the target: a link there, even
  // a dangling one, is refused with EEXIST.
  std::string target;
  if (on_claimed_path(dos_path, no_case_variant, target, [&](const std::string& path) {
        return linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
      })) {
    return kDosOk;
  }
  return path_error(errno, target);
}

namespace {

void run_after_claim_hook(const std::string& target) {
  if (!after_claim_hook) return;
  const std::function<void(const std::string&)> hook = after_claim_hook;  // may remove itself
  hook(target);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name is, without following it, the regular file open as fd.
bool name_is_file(const std::string& path, int fd) {
  struct stat by_fd;
  struct stat by_name;
  if (fstat(fd, &by_fd) != 0 || lstat(path.c_str(), &by_name) != 0) return false;
  return S_ISREG(by_name.st_mode) && same_file(by_fd, by_name);
}

// Removes the name only while it is the file open as fd: a name a neighbour took over
// meanwhile is left to them.
void unlink_if_file(const std::string& path, int fd) {
  if (name_is_file(path, fd)) unlink(path.c_str());
}

bool claim_refused_by_file_system(int err) {
  return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EPERM;
}

// Copies the whole file open as from into the file open as to, through the descriptors.
bool copy_contents(int from, int to) {
  std::vector<char> buffer(65536);
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(from, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    ssize_t done = 0;
    while (done < got) {
      const ssize_t n =
          pwrite(to, buffer.data() + done, static_cast<size_t>(got - done), at + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = ENOSPC;
        return false;
      }
      done += n;
    }
    at += got;
  }
}

// The last way to claim a name where the file system has neither rename-without-replace
// nor hard links: the numbered name is created exclusively (never following an entry
// there) and the message copied into it and synced. Readers of the directory can see the
// name while the copy is under way.
uint16_t store_by_copy(int fd, const std::string& target, bool* other_file) {
  const int copy =
      ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (copy < 0) return path_error(errno, target);
  uint16_t code = kDosOk;
  if (!copy_contents(fd, copy) || fsync(copy) != 0) {
    code = dos_code_from_errno(errno);
    unlink_if_file(target, copy);  // no half message stays under the number
  } else {
    run_after_claim_hook(target);
  }
  if (code == kDosOk && !name_is_file(target, copy)) *other_file = true;
  ::close(copy);
  return code;
}

}  // namespace

uint16_t platform_store_temporary(int fd, std::string_view from, std::string_view to,
                                  bool* other_file, const NoCaseVariant& no_case_variant) {
  *other_file = false;
  run_before_link_hook();
  const std::string source = native_path(from);
  std::string target;
  // Resolving the target ignoring case makes a name that differs only in case count as
  // taken. None of the three ways replaces or follows an entry at the target.
  enum class Way { kRename, kLink, kCopy } way = Way::kRename;
  const auto claim = [&](const std::string& path) {
    way = Way::kRename;
    if (rename_noreplace_fault == 0 && syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD,
                                               path.c_str(), RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (rename_noreplace_fault != 0) errno = rename_noreplace_fault;
    if (!claim_refused_by_file_system(errno)) return false;
    way = Way::kLink;
    if (hard_link_fault == 0 && link(source.c_str(), path.c_str()) == 0) return true;
    if (hard_link_fault != 0) errno = hard_link_fault;
    if (!claim_refused_by_file_system(errno)) return false;
    way = Way::kCopy;
    return true;
  };
  if (!on_claimed_path(to, no_case_variant, target, claim)) {
    return path_error(errno, errno == EEXIST ? target : source);
  }
  if (way == Way::kCopy) {
    const uint16_t code = store_by_copy(fd, target, other_file);
    if (code == kDosOk && !*other_file) unlink_if_file(source, fd);
    return code;
  }
  run_after_claim_hook(target);
  *other_file = !name_is_file(target, fd);
  if (way == Way::kLink && !*other_file) unlink_if_file(source, fd);
  return kDosOk;
}

uint16_t platform_delete_if_file(std::string_view dos_path, int fd) {
  const std::string native = native_path(dos_path);
  if (!name_is_file(native, fd)) return kDosFileNotFound;
  if (unlink(native.c_str()) != 0) return path_error(errno, native);
  return kDosOk;
}

namespace {

// A name unique_name makes: the prefix and six letters or digits, nothing else.
bool is_temporary_name(std::string_view name) {
  const std::string_view prefix = kTemporaryPrefix;
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

int platform_remove_stale_temporaries(std::string_view dos_directory, int64_t age_seconds) {
  const std::string native = native_path(dos_directory);
  const int dir_fd =
      ::open(native.empty() ? "." : native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return 0;
  DIR* dir = fdopendir(dir_fd);
  if (dir == nullptr) {
    ::close(dir_fd);
    return 0;
  }
  const time_t now = time(nullptr);
  const uid_t self = geteuid();
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!is_temporary_name(entry->d_name)) continue;
    struct stat st;
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only this user's own regular files of that name, left long enough ago that no
    // running save can still be writing them.
    if (!S_ISREG(st.st_mode) || st.st_uid != self || st.st_mtime > now - age_seconds) continue;
    if (unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

bool platform_name_taken(std::string_view dos_path) {
  std::string native;
  return on_resolved_path(dos_path, native, [](const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  });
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

namespace {

// The kind of a directory entry from its d_type alone, when that tells it: false for a
// link or an unknown type, whose kind only stat gives.
bool kind_from_type(unsigned char type, mode_t& mode) {
  if (force_unknown_entry_types) return false;
  switch (type) {
    case DT_REG:
      mode = S_IFREG;
      return true;
    case DT_DIR:
      mode = S_IFDIR;
      return true;
    case DT_FIFO:
      mode = S_IFIFO;
      return true;
    case DT_CHR:
      mode = S_IFCHR;
      return true;
    case DT_BLK:
      mode = S_IFBLK;
      return true;
    case DT_SOCK:
      mode = S_IFSOCK;
      return true;
    default:
      return false;
  }
}

// The wildcard search of platform_find and platform_find_names. With `details` every
// entry is stat'ed for its attributes, size and time, and the entries come sorted by
// name; without, only entries whose kind d_type does not tell are, and the entries carry
// their names and kinds only, in the directory's order.
std::vector<FoundEntry> find_matching(std::string_view dir_text, std::string_view name,
                                      uint8_t attribute_mask, bool details) {
  std::vector<FoundEntry> found;
  std::string dir = ".";
  DIR* d = nullptr;
  const auto open_dir = [&](const std::string& path) {
    d = opendir(path.empty() ? "." : path.c_str());
    return d != nullptr;
  };
  const bool opened = dir_text.empty() ? open_dir(dir) : on_resolved_path(dir_text, dir, open_dir);
  if (!opened) return found;
  struct stat st;
  size_t entries = 0;
  while (const dirent* e = readdir(d)) {
    ++entries;
    const std::string_view entry_name = e->d_name;
    if (entry_name == "." || entry_name == ".." || !wildcard_match(name, entry_name)) continue;
    FoundEntry entry;
    mode_t mode = 0;
    if (details || !kind_from_type(e->d_type, mode)) {
      if (stat(join(dir, entry_name).c_str(), &st) != 0) continue;  // e.g. a dangling link
      mode = st.st_mode;
    }
    if (details) {
      if (!classify(st, attribute_mask, entry)) continue;
    } else {
      st = {};
      st.st_mode = mode;
      if (!classify(st, attribute_mask, entry)) continue;
      entry.attributes &= static_cast<uint8_t>(kAttrDirectory | kAttrSystem);
      entry.size = 0;
      entry.packed_time = 0;
    }
    entry.name = entry_name;
    found.push_back(entry);
  }
  closedir(d);
  note_listed_size(dir, entries);
  if (details) {
    std::sort(found.begin(), found.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  }
  return found;
}

// The pattern's directory text (up to its last separator) and its last component.
std::pair<std::string_view, std::string_view> split_pattern(std::string_view dos_pattern) {
  size_t cut = dos_pattern.size();
  while (cut > 0 && !is_separator(dos_pattern[cut - 1])) --cut;
  return {dos_pattern.substr(0, cut), dos_pattern.substr(cut)};
}

// The entry the path names with its last component taken as written: the device NUL in
// an existing directory, or the entry itself.
std::vector<FoundEntry> find_as_written(std::string_view dos_path, uint8_t attribute_mask) {
  std::vector<FoundEntry> found;
  const auto [dir_text, name] = split_pattern(dos_path);
  if (name.empty()) return found;
  struct stat st;

  if (is_device_nul(name)) {
    // The device "NUL" is present in every existing directory.
    const auto directory_there = [&](const std::string& path) {
      if (stat(path.empty() ? "." : path.c_str(), &st) != 0) return false;
      if (S_ISDIR(st.st_mode)) return true;
      errno = ENOTDIR;
      return false;
    };
    std::string dir;
    const bool there =
        dir_text.empty() ? directory_there(".") : on_resolved_path(dir_text, dir, directory_there);
    if (there) found.push_back(FoundEntry{"NUL", 0, 0, 0});
    return found;
  }
  std::string native;
  FoundEntry entry;
  if (on_resolved_path(
          dos_path, native, [&](const std::string& path) { return stat(path.c_str(), &st) == 0; },
          Memory::kDirectoriesAndFile) &&
      classify(st, attribute_mask, entry)) {
    entry.name = native.substr(native.rfind('/') + 1);
    found.push_back(entry);
  }
  return found;
}

}  // namespace

std::vector<FoundEntry> platform_find(std::string_view dos_pattern, uint8_t attribute_mask) {
  const auto [dir_text, name] = split_pattern(dos_pattern);
  if (name.empty() || is_device_nul(name) || !has_wildcard(name)) {
    return find_as_written(dos_pattern, attribute_mask);
  }
  return find_matching(dir_text, name, attribute_mask, true);
}

std::vector<FoundEntry> platform_find_as_written(std::string_view dos_path,
                                                 uint8_t attribute_mask) {
  // On Linux the device stands for the directory, which no one can open as a file.
  if (is_device_nul(split_pattern(dos_path).second)) return {};
  return find_as_written(dos_path, attribute_mask);
}

std::vector<FoundEntry> platform_find_names(std::string_view dos_pattern, uint8_t attribute_mask) {
  const auto [dir_text, name] = split_pattern(dos_pattern);
  if (name.empty() || is_device_nul(name) || !has_wildcard(name)) {
    return platform_find(dos_pattern, attribute_mask);
  }
  return find_matching(dir_text, name, attribute_mask, false);
}

void set_unnamed_file_fault(int err) {
  unnamed_file_fault = err;
}

void set_before_link_hook(std::function<void()> hook) {
  before_link_hook = std::move(hook);
}

void set_rename_noreplace_fault(int err) {
  rename_noreplace_fault = err;
}

void set_hard_link_fault(int err) {
  hard_link_fault = err;
}

void set_after_claim_hook(std::function<void(const std::string& native_name)> hook) {
  after_claim_hook = std::move(hook);
}

void set_unknown_entry_types(bool forced) {
  force_unknown_entry_types = forced;
}

ClockReading platform_clock() {
  if (clock_hook) return clock_hook();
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

int32_t platform_utc_offset_minutes() {
  const time_t now = time(nullptr);
  struct tm tm = {};
  localtime_r(&now, &tm);
  return static_cast<int32_t>(tm.tm_gmtoff / 60);
}

uint32_t platform_process_id() {
  return static_cast<uint32_t>(getpid());
}

std::string platform_output_charset() {
  const char* name = nullptr;
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) name = nl_langinfo_l(CODESET, locale);
  std::string charset = name != nullptr ? name : "";
  if (locale != static_cast<locale_t>(0)) freelocale(locale);
  if (charset.empty() || charset == "ANSI_X3.4-1968" || charset == "ASCII") charset = "UTF-8";
  return charset;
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
  write_console(STDOUT_FILENO, text, false);
}

void console_line(std::string_view text) {
  write_console(STDOUT_FILENO, text, true);
}

void console_error_line(std::string_view text) {
  write_console(STDERR_FILENO, text, true);
}

void output_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  write_all(STDOUT_FILENO, line.data(), line.size());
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

void set_clock_hook(std::function<ClockReading()> hook) {
  clock_hook = std::move(hook);
}

}  // namespace quelp
