// Directory calls.
#include "support/directory_calls.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "support/dos_codes.h"
#include "support/dos_path_steps.h"
#include "support/dos_paths.h"
#include "support/errno_codes.h"
#include "support/file_times.h"
#include "support/platform_faults.h"

namespace quelp {

using namespace platform_detail;

namespace {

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

// The kind of a directory entry from its d_type alone, when that tells it: false for a
// link or an unknown type, whose kind only stat gives.
bool kind_from_type(unsigned char type, mode_t& mode) {
  if (platform_faults().unknown_entry_types) return false;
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

uint16_t platform_make_directory(std::string_view dos_path) {
  std::string native;
  if (!on_resolved_path(dos_path, native,
                        [](const std::string& path) { return mkdir(path.c_str(), 0777) == 0; })) {
    return dos_code_for_path(errno, native);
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
    return dos_code_for_path(errno, dir);
  }
  uint16_t code = kDosOk;
  if (fsync(fd) != 0 && errno != EINVAL) code = dos_code_from_errno(errno);
  ::close(fd);
  return code;
}

std::string platform_current_directory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace quelp
