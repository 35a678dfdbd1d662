// Files by descriptor, opened by DOS path: opening, reading, writing, positioning,
// truncating, syncing and deleting, and asking whether a file could be opened.
#pragma once

#include <cstdint>
#include <string_view>

namespace quelp {

// Descriptors are O_CLOEXEC; created files get mode 0666 minus the umask. platform_open,
// platform_create and platform_open_append open only regular files: a directory is
// access denied (5), a FIFO, device or socket "is not a regular file" (40), answered at
// once without waiting for the other end. `access` is the DOS open mode's low three bits
// (0 read, 1 write, 2 read and write); the sharing bits have no Linux equivalent.
uint16_t platform_open(std::string_view dos_path, uint8_t access, int* fd);
uint16_t platform_create(std::string_view dos_path, int* fd);  // create or truncate, read/write
// Creates a file that must not exist yet, read/write: an existing entry, a symbolic link
// included, is neither followed nor emptied (80). For names from platform_unique_name.
uint16_t platform_create_new(std::string_view dos_path, int* fd);
// Opens a file for appending, creating it when missing (0666 minus the umask): every
// write lands at the end in one piece, so lines of concurrent writers never interleave.
// Only a regular file: a FIFO or a device is refused (40).
uint16_t platform_open_append(std::string_view dos_path, int* fd);
uint16_t platform_close(int fd);
uint16_t platform_read(int fd, void* buffer, uint32_t count, uint32_t* bytes_read);
uint16_t platform_write(int fd, const void* buffer, uint32_t count);  // short write -> 101
uint16_t platform_seek(int fd, int64_t position);
uint16_t platform_tell(int fd, int64_t* position);
uint16_t platform_file_size(int fd, int64_t* size);
uint16_t platform_truncate(int fd, int64_t size);
uint16_t platform_sync(int fd);
uint16_t platform_delete(std::string_view dos_path);

// Whether any entry holds the name, resolved ignoring case as a link or rename to it
// would be: a file, a directory, a device or a link, dangling or not (never followed).
bool platform_name_taken(std::string_view dos_path);
// Whether this process could open the file (or, for a directory, create entries in it)
// for writing, or for reading, asked without opening anything: 0 when it could, else the
// DOS code the open would meet (2, 3, 5). The kernel's own check for the effective user
// (faccessat with AT_EACCESS) gives the answer an open will get, also for root, a
// read-only mount or an access list; the directory search's read-only attribute (mode
// bits alone, as DOS shows a file) cannot tell that, so previews use this instead.
uint16_t platform_check_access(std::string_view dos_path, bool for_writing);

}  // namespace quelp
