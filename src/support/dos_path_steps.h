// For the platform units only: DOS names and native path texts, the resolution of a DOS
// path with its memory, and running a system call on a resolved path.
#pragma once

#include <errno.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelp::platform_detail {

inline bool is_separator(char c) {
  return c == '\\' || c == '/';
}

inline char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool equals_ignoring_case(std::string_view a, std::string_view b);
// The device name NUL, in any case.
bool is_device_nul(std::string_view name);

// Native path texts: whether a directory is there (following links), the parent, and a
// name joined to a directory.
bool is_directory(const std::string& native);
std::string parent_of(const std::string& native);
std::string join(const std::string& dir, std::string_view name);

// A DOS path taken apart: where each component ends in the text, and its components.
struct PathParts {
  bool absolute = false;
  bool trailing = false;  // ends with a separator: names a directory
  std::vector<std::string_view> parts;
  std::vector<size_t> ends;  // ends[i]: the offset just after parts[i] in the text
};
PathParts split_path(std::string_view dos_path);
// The directory part of a path to a file ("host/MSGS/" of "host/MSGS/5.msg"), so that
// the directory is resolved without the file; the parent directory's text for a path
// that names a directory itself.
std::string directory_text_of(std::string_view dos_path);

// What a resolution may take from, and add to, the remembered resolutions: existing
// files are remembered only for steps that use a file that is there, never for ones that
// create, name or remove one, so a file that is gone is not brought back under a
// remembered spelling.
enum class Memory { kNone, kDirectories, kDirectoriesAndFile };

// A whole path resolved. `directory_seen` is set when the resolution itself just found
// the directory there (it scanned it), `remembered` when it relied on a remembered one.
struct Resolution {
  std::string native;
  std::string directory;  // the native directory holding the last component
  bool remembered = false;
  bool file_remembered = false;
  bool directory_seen = false;
};
Resolution resolve_with(std::string_view dos_path, Memory memory);
inline Resolution resolve(std::string_view dos_path) {
  return resolve_with(dos_path, Memory::kDirectories);
}
// Forgets the remembered file of the path and the remembered levels of its first
// `count` components.
void forget_directory(std::string_view dos_path, const PathParts& p, size_t count);
// Notes how many entries a directory had when it was read whole: a hint for choosing
// how to look for a case variant of a name in it.
void note_listed_size(const std::string& native_dir, size_t entries);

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

}  // namespace quelp::platform_detail
