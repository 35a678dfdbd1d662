// The include file of a message: whether the run finds it to copy, and in words why not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelp {

// The line composing a message prints (with a bell) when its include file is not there;
// run/console_lines.h names it beside the run's other fixed lines.
inline constexpr std::string_view kIncludeMissingLine = "Include file doesn't exist";

// An ordinary file (neither a directory nor a device, pipe or socket) is at the path,
// taken as written: "*" and "?" are no wildcards, since the file is opened by this very
// name, and the device NUL names no file.
bool include_file_exists(std::string_view path);

// Why the run would not copy the file: the code that tells it and the words.
struct IncludeProblem {
  uint16_t code = 0;   // kDosFileNotFound, kDosNotRegularFile, or the access check's code
  bool found = false;  // the run finds the file but cannot open it: it stops there
  std::string words;   // "not found", "is a directory", "not an ordinary file",
                       // "not readable (access denied)"
};

// Why the run would not copy the file; with check_reading also for a file the run finds
// but cannot open. None when it can be copied. Opens nothing.
std::optional<IncludeProblem> include_file_problem(std::string_view path, bool check_reading);

}  // namespace quelp
