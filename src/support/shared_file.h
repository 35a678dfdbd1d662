// Shared file access: files opened with a DOS open mode, open/read/write repeated while
// access is denied, byte-region locks with retries, and whole-file helpers for small
// side files. Nothing here prints or stops the program; callers get flags and codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelp {

// A binary file bound to a path. Positions and counts are in records of record_size
// bytes (1 unless the opener asks for another size).
struct DiskFile {
  std::string path;  // kept whole, never cut
  int handle = -1;
  bool is_open = false;
  uint16_t record_size = 1;
};

// Process-wide settings and state.
inline uint16_t retry_count = 150;
inline uint16_t retry_delay_ms = 100;
inline uint8_t open_mode = 2;  // DOS open mode for every open of an existing file
inline int16_t last_io_result = 0;

inline constexpr uint8_t kOpenReadDenyNone = 64;
inline constexpr uint8_t kOpenReadWriteDenyNone = 66;
inline constexpr uint16_t kReadFileMissing = 8888;

// The pending I/O error of the file layer: set by a failing step, given and reset to 0
// by taking it.
uint16_t take_io_error();
void clear_io_error();

bool bind_file_name(DiskFile& file, std::string_view path);
bool shared_open(DiskFile& file, uint16_t record_size);
bool shared_read(DiskFile& file, void* buffer, uint16_t count, uint16_t& bytes_read);
bool shared_write(DiskFile& file, const void* buffer, uint16_t count);
bool seek_file(DiskFile& file, int32_t position);

// Single-attempt steps on a bound file; each gives a DOS code and also sets the pending
// I/O error when it fails.
uint16_t open_file_once(DiskFile& file, uint16_t record_size);  // uses open_mode
uint16_t create_file(DiskFile& file, uint16_t record_size);     // create or empty, read/write
// Creates a file under a name that must still be free (one from unique_file_name): the
// name is freed by unique_file_name before the caller creates it, so whatever appeared
// there meanwhile, a planted link included, is refused with 80 instead of being emptied.
uint16_t create_new_file(DiskFile& file, uint16_t record_size);
// Creates an unnamed file in the directory and binds it to the closed file, without a
// path; it gets a name only from link_unnamed_file, so nothing of it is left behind if
// the program ends before. False, with nothing made, when the system cannot make one:
// the caller then uses a named temporary file.
bool create_unnamed_file(DiskFile& file, std::string_view directory, uint16_t record_size);
// Gives a file from create_unnamed_file its name; 80 when the name is taken.
uint16_t link_unnamed_file(DiskFile& file, std::string_view name);
uint16_t close_file(DiskFile& file);
int32_t file_position(DiskFile& file);                 // in records; -1 when not open
int32_t file_length(DiskFile& file);                   // in records; -1 when not open
uint16_t truncate_file(DiskFile& file, int32_t size);  // in records
uint16_t sync_file(DiskFile& file);
uint16_t get_file_time(DiskFile& file, uint32_t& packed);
uint16_t set_file_time(DiskFile& file, uint32_t packed);
uint16_t erase_file(std::string_view path);
uint16_t rename_file_noreplace(std::string_view from, std::string_view to);  // 80 if taken

uint16_t lock_region(DiskFile& file, int32_t offset, int32_t length);
uint16_t unlock_region(DiskFile& file, int32_t offset, int32_t length);

bool file_exists(std::string_view name);
int32_t file_size_by_name(std::string_view name);
uint16_t read_file_at(std::string_view name, void* buffer, uint16_t count, int32_t position);
uint16_t write_file_at(std::string_view name, const void* buffer, uint16_t count, int32_t position);
uint16_t write_file_start(std::string_view name, const void* buffer, uint16_t count);
uint16_t extend_file(std::string_view name, int32_t size);
std::string unique_file_name(std::string_view directory);
bool make_path(std::string_view directory);

}  // namespace quelp
