// Resolving DOS paths on Linux ignoring case, with the memory of the directories and
// files resolved in this run.
#include "support/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "support/dos_path_steps.h"

namespace quelp {
namespace platform_detail {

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

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

namespace {

// How many entries each directory had when it was last read whole (keyed by its native
// path without a trailing separator). Only a hint for choosing how to look for a case
// variant: either way finds the same entry.
std::unordered_map<std::string, size_t> listed_sizes;

std::string without_trailing_separator(const std::string& native_dir) {
  std::string key = native_dir;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

}  // namespace

void note_listed_size(const std::string& native_dir, size_t entries) {
  listed_sizes[without_trailing_separator(native_dir)] = entries;
}

namespace {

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

// Directories already resolved in this run: the text of a directory prefix as the caller
// gave it ("host/MSGS/LOCAL") and the native path it resolved to ("host/msgs/local").
// Only directories found to exist are remembered, so a directory or a name that appears
// later is always looked for again.
std::unordered_map<std::string, std::string> resolved_directories;
// Existing files opened or looked at by a name that had to be resolved, the same way:
// only for steps that use a file that is there, never for ones that create, name or
// remove one, so a file that is gone is not brought back under a remembered spelling.
std::unordered_map<std::string, std::string> resolved_files;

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
  if (p.absolute) dir.native.push_back('/');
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

}  // namespace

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

void forget_directory(std::string_view dos_path, const PathParts& p, size_t count) {
  resolved_files.erase(std::string(dos_path));
  for (size_t level = count; level > 0; --level) {
    resolved_directories.erase(std::string(dos_path.substr(0, p.ends[level - 1])));
  }
}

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
    if (dir.native.empty()) dir.native.push_back('.');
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

std::string directory_text_of(std::string_view dos_path) {
  size_t end = dos_path.size();
  while (end > 0 && is_separator(dos_path[end - 1])) --end;
  size_t cut = end;
  while (cut > 0 && !is_separator(dos_path[cut - 1])) --cut;
  if (end == 0) return std::string(dos_path);  // the root, or nothing
  return std::string(dos_path.substr(0, cut));
}

}  // namespace platform_detail

using namespace platform_detail;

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

}  // namespace quelp
