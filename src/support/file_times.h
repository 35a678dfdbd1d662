// Files' modification times as DOS packed dates and times (local time): reading and
// setting them, and whether a time set holds in a directory or may be set on a file.
#pragma once

#include <time.h>

#include <cstdint>
#include <string_view>

namespace quelp {

// The file's modification time as a DOS packed date and time (local time), and setting
// it from one; the access time stays as it is. Setting reads the time back: 50 when the
// file system answered success but the file does not show the time (some FUSE mounts).
uint16_t platform_get_file_time(int fd, uint32_t* packed);
uint16_t platform_set_file_time(int fd, uint32_t packed);
// Whether a modification time set on a file in the directory holds, tried on a file of
// its own there (an unnamed one where the file system has them, else a temporary file of
// platform_unique_name's pattern, removed at once), so no file of the directory changes:
// 0 when it holds, 50 when the file system ignores it, another code when no file could be
// made there to try.
uint16_t platform_check_time_kept(std::string_view dos_directory);
// Whether this process may set the file's modification time to a given time: 0 when it
// may (it owns the file, or runs as root), 5 when not, 2 or 3 when the file is missing.
// Write access alone lets only the current time be set.
uint16_t platform_check_time_settable(std::string_view dos_path);

namespace platform_detail {

// A Linux time as a local DOS packed date and time, held to the range the packed form
// has (1980 to 2107); for the platform units.
uint32_t pack_local_time(time_t t);

}  // namespace platform_detail
}  // namespace quelp
