// The include file of a message: whether the run finds it to copy, and in words why not.
#pragma once

#include <string>
#include <string_view>

namespace quelp {

// An ordinary file (neither a directory nor a device, pipe or socket) is at the path,
// taken as written: "*" and "?" are no wildcards, since the file is opened by this very
// name, and the device NUL names no file.
bool include_file_exists(std::string_view path);

// Why the run would not copy the file: "not found", "is a directory", "not an ordinary
// file"; with check_reading also "not readable (access denied)" for a file the run
// finds but cannot open. Empty when it can be copied. Opens nothing.
std::string include_file_problem(std::string_view path, bool check_reading);

}  // namespace quelp
