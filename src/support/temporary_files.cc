// Temporary files.
#include "support/temporary_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "support/dos_codes.h"
#include "support/dos_path_steps.h"
#include "support/dos_paths.h"
#include "support/errno_codes.h"
#include "support/platform_faults.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace quelp {

using namespace platform_detail;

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
    const uint16_t code = dos_code_for_path(errno, native + "quelp");  // a missing directory: 3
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

void run_before_link_hook() {
  if (!platform_faults().before_link) return;
  const std::function<void()> hook = platform_faults().before_link;  // it may remove itself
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
    if (platform_faults().unnamed_file_errno != 0) {
      errno = platform_faults().unnamed_file_errno;
      return false;
    }
    handle = ::open(path.empty() ? "." : path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    return handle >= 0;
  });
  if (!made) return false;
  *fd = handle;
  return true;
}

namespace {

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

}  // namespace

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
  return dos_code_for_path(errno, target);
}

namespace {

void run_after_claim_hook(const std::string& target) {
  if (!platform_faults().after_claim) return;
  const std::function<void(const std::string&)> hook =
      platform_faults().after_claim;  // it may remove itself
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
  if (copy < 0) return dos_code_for_path(errno, target);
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
    const PlatformFaults& faults = platform_faults();
    if (faults.rename_noreplace_errno == 0 &&
        syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(),
                RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (faults.rename_noreplace_errno != 0) errno = faults.rename_noreplace_errno;
    if (!claim_refused_by_file_system(errno)) return false;
    way = Way::kLink;
    if (faults.hard_link_errno == 0 && link(source.c_str(), path.c_str()) == 0) return true;
    if (faults.hard_link_errno != 0) errno = faults.hard_link_errno;
    if (!claim_refused_by_file_system(errno)) return false;
    way = Way::kCopy;
    return true;
  };
  if (!on_claimed_path(to, no_case_variant, target, claim)) {
    return dos_code_for_path(errno, errno == EEXIST ? target : source);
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
  if (unlink(native.c_str()) != 0) return dos_code_for_path(errno, native);
  return kDosOk;
}

namespace {

// Removes the entry when it is a leftover: this user's own regular file of the pattern,
// left long enough ago that no running save can still be writing it.
bool remove_if_stale(int dir_fd, const char* name, time_t now, uid_t self, int64_t age_seconds) {
  struct stat st;
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != self || st.st_mtime > now - age_seconds) return false;
  return unlinkat(dir_fd, name, 0) == 0;
}

int open_directory(std::string_view dos_directory) {
  const std::string native = native_path(dos_directory);
  return ::open(native.empty() ? "." : native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool is_temporary_name(std::string_view name) {
  const std::string_view prefix = kTemporaryPrefix;
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); });
}

int platform_remove_stale_temporaries(std::string_view dos_directory, int64_t age_seconds) {
  const int dir_fd = open_directory(dos_directory);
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
    if (is_temporary_name(entry->d_name) &&
        remove_if_stale(dir_fd, entry->d_name, now, self, age_seconds)) {
      ++removed;
    }
  }
  closedir(dir);
  return removed;
}

int platform_remove_stale_temporaries(std::string_view dos_directory,
                                      const std::vector<std::string>& names, int64_t age_seconds) {
  if (names.empty()) return 0;
  const int dir_fd = open_directory(dos_directory);
  if (dir_fd < 0) return 0;
  const time_t now = time(nullptr);
  const uid_t self = geteuid();
  int removed = 0;
  for (const std::string& name : names) {
    if (is_temporary_name(name) && remove_if_stale(dir_fd, name.c_str(), now, self, age_seconds)) {
      ++removed;
    }
  }
  ::close(dir_fd);
  return removed;
}

}  // namespace quelp
