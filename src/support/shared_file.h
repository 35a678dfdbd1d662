// Shared file access: files opened with a DOS open mode, open/read/write repeated while
// access is denied, byte-region locks with retries, and whole-file helpers for small
// side files. Nothing here prints or stops the program; every step gives its DOS code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/platform.h"

namespace quelp {

// A binary file bound to a path. Positions and counts are in records of record_size
// bytes (1 unless the opener asks for another size).
struct DiskFile {
  std::string path;  // kept whole, never cut
  int handle = -1;
  bool is_open = false;
  uint16_t record_size = 1;
};

// Process-wide retry settings for the steps that repeat while access is denied.
inline uint16_t retry_count = 150;
inline uint16_t retry_delay_ms = 100;

// DOS open modes: the low three bits give the access (0 read, 1 write, 2 both).
inline constexpr uint8_t kOpenReadWrite = 2;
inline constexpr uint8_t kOpenReadDenyNone = 64;
inline constexpr uint8_t kOpenReadWriteDenyNone = 66;
inline constexpr uint16_t kReadFileMissing = 8888;

// Every step gives its DOS result code, 0 on success.

// Binds the file to the path, kept whole: Linux paths are often longer than DOS ones,
// and a cut path would name another file.
void bind_file_name(DiskFile& file, std::string_view path);
// Opens the bound file with the DOS open mode, repeated while access is denied.
[[nodiscard]] uint16_t shared_open(DiskFile& file, uint8_t mode, uint16_t record_size);
// Reads up to count records, repeated while access is denied.
[[nodiscard]] uint16_t shared_read(DiskFile& file, void* buffer, uint16_t count,
                                   uint16_t& bytes_read);
// Writes count records, repeated while access is denied.
[[nodiscard]] uint16_t shared_write(DiskFile& file, const void* buffer, uint16_t count);
// Positions, lengths and regions are 64 bits wide, as the platform's are: a file of
// several GiB (a JAM text file grows to 4 GiB) is addressed whole.
[[nodiscard]] uint16_t seek_file(DiskFile& file, int64_t position);  // in records

// Single-attempt steps on a bound file.
[[nodiscard]] uint16_t open_file_once(DiskFile& file, uint8_t mode, uint16_t record_size);
// Creates or empties the file, open for reading and writing.
[[nodiscard]] uint16_t create_file(DiskFile& file, uint16_t record_size);
// Creates a file under a name that must still be free (one from unique_file_name): the
// name is freed by unique_file_name before the caller creates it, so whatever appeared
// there meanwhile, a planted link included, is refused with 80 instead of being emptied.
[[nodiscard]] uint16_t create_new_file(DiskFile& file, uint16_t record_size);
// Creates an unnamed file in the directory and binds it to the closed file, without a
// path; it gets a name only from link_unnamed_file, so nothing of it is left behind if
// the program ends before. False, with nothing made, when the system cannot make one:
// the caller then uses a named temporary file.
bool create_unnamed_file(DiskFile& file, std::string_view directory, uint16_t record_size);
// Gives a file from create_unnamed_file its name; 80 when the name is taken.
[[nodiscard]] uint16_t link_unnamed_file(DiskFile& file, std::string_view name,
                                         const NoCaseVariant& no_case_variant = {});
[[nodiscard]] uint16_t close_file(DiskFile& file);
// Position and length in records; left at -1 when the step fails.
[[nodiscard]] uint16_t file_position(DiskFile& file, int64_t& position);
[[nodiscard]] uint16_t file_length(DiskFile& file, int64_t& length);
[[nodiscard]] uint16_t truncate_file(DiskFile& file, int64_t size);  // in records
[[nodiscard]] uint16_t sync_file(DiskFile& file);
[[nodiscard]] uint16_t get_file_time(DiskFile& file, uint32_t& packed);
[[nodiscard]] uint16_t set_file_time(DiskFile& file, uint32_t packed);
[[nodiscard]] uint16_t erase_file(std::string_view path);
// Gives the open temporary file `name` (platform_store_temporary): 80 when the name is
// taken; `other_file` set when the name, checked afterwards, is not the file written.
[[nodiscard]] uint16_t store_temporary_file(DiskFile& file, std::string_view name, bool& other_file,
                                            const NoCaseVariant& no_case_variant = {});
// Erases the file's name only while it still names this open file.
[[nodiscard]] uint16_t erase_own_file(DiskFile& file);
// Removes the program's own temporary files older than an hour in the directory: those
// that a run stopped before it could remove them.
void remove_stale_temporaries(std::string_view directory);
// The same among the names a listing of the directory found.
void remove_stale_temporaries(std::string_view directory, const std::vector<std::string>& names);

[[nodiscard]] uint16_t lock_region(DiskFile& file, int64_t offset, int64_t length);
[[nodiscard]] uint16_t unlock_region(DiskFile& file, int64_t offset, int64_t length);

bool file_exists(std::string_view name);
int32_t file_size_by_name(std::string_view name);
[[nodiscard]] uint16_t read_file_at(std::string_view name, void* buffer, uint16_t count,
                                    int32_t position);
[[nodiscard]] uint16_t write_file_at(std::string_view name, const void* buffer, uint16_t count,
                                     int32_t position);
[[nodiscard]] uint16_t write_file_start(std::string_view name, const void* buffer, uint16_t count);
[[nodiscard]] uint16_t extend_file(std::string_view name, int32_t size);
// A name that is free in the directory (platform_unique_name); empty when none could be
// made, with the DOS code of why in `refused` when given.
std::string unique_file_name(std::string_view directory, uint16_t* refused = nullptr);
bool make_path(std::string_view directory);

}  // namespace quelp
