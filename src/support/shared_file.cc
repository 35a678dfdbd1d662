// Shared file access on top of the platform layer: DOS open modes, repeated attempts
// while access is denied, region locks with pauses, and the whole-file helpers.
#include "support/shared_file.h"

#include <memory>

#include "support/platform.h"

namespace quelp {
namespace {

// Reads, writes, locks, names and removes files through a DiskFile record, turning record counts
// into byte counts before calling the platform layer and passing its DOS codes back. A DiskFile is
// bound to a path first, then opened, created or made unnamed; the steps that need a descriptor
// give kDosFileNotOpen while is_open is false. Opening, reading and writing share one retry loop
// driven by the process-wide retry_count, while region locks have their own loop with pauses. The
// helpers that take a name build a local DiskFile, run open, seek and transfer in that order, and
// close it on each path out after a successful open.
constexpr int32_t kZeroBlockSize = 8000;

// One attempt of a step, repeated while it is refused with "access denied" and attempts
// are left; no pause between attempts. Gives the last attempt's code.
template <typename Step>
uint16_t with_retries(Step step) {
  // Starting from "access denied" lets the loop begin, and is also the result when retry_count is
  // 0 and the step never runs. Any other code, success or a different error, ends the loop at
  // once.
  uint16_t code = kDosAccessDenied;
  for (uint16_t left = retry_count; left > 0 && code == kDosAccessDenied; --left) code = step();
  return code;
}

int64_t record_bytes(const DiskFile& file, int64_t records) {
  // A record_size of 0 counts as 1, so the callers that divide by record_bytes(file, 1) never
  // divide by zero even if the field was set by hand.
  return records * (file.record_size == 0 ? 1 : file.record_size);
}

uint16_t open_or_create(DiskFile& file, std::string_view name) {
  // Existence is tested first because create_file empties a file that is already there. Only the
  // open is repeated on "access denied"; the create is a single attempt.
  if (file_exists(name)) return shared_open(file, kOpenReadWriteDenyNone, 1);
  return create_file(file, 1);
}

// Closes a file after an earlier step failed; the earlier step's code stays the result.
void close_after_failure(DiskFile& file) {
  (void)close_file(file);
}

// Binds a descriptor from one of the platform's open or create calls to the file; the
// file is closed first when it was open.
template <typename OpenStep>
uint16_t open_with(DiskFile& file, uint16_t record_size, OpenStep step) {
  // Without this close the old descriptor would be overwritten below and leak. If the step then
  // fails, the file stays closed with handle -1.
  if (file.is_open) (void)close_file(file);
  int fd = -1;
  const uint16_t code = step(&fd);
  if (code != 0) return code;
  file.handle = fd;
  file.is_open = true;
  file.record_size = record_size == 0 ? 1 : record_size;
  return 0;
}

}  // namespace

// Only the stored path changes; a descriptor already open stays as it is. The new path counts from
// the next open, but store_temporary_file and erase_own_file use it at once.
void bind_file_name(DiskFile& file, std::string_view path) {
  file.path = std::string(path);
}

uint16_t open_file_once(DiskFile& file, uint8_t mode, uint16_t record_size) {
  // Only the access bits reach the platform: 66 & 7 gives 2 (read and write), 64 & 7 gives 0
  // (read). The sharing bits are dropped.
  return open_with(file, record_size,
                   [&](int* fd) { return platform_open(file.path, mode & 0x07, fd); });
}

uint16_t create_file(DiskFile& file, uint16_t record_size) {
  return open_with(file, record_size, [&](int* fd) { return platform_create(file.path, fd); });
}

uint16_t create_new_file(DiskFile& file, uint16_t record_size) {
  return open_with(file, record_size, [&](int* fd) { return platform_create_new(file.path, fd); });
}

bool create_unnamed_file(DiskFile& file, std::string_view directory, uint16_t record_size) {
  // Unlike open_with, an open file is refused here rather than closed, and its binding is left
  // untouched.
  if (file.is_open) return false;
  int fd = -1;
  if (!platform_create_unnamed(directory, &fd)) return false;
  file.path.clear();
  file.handle = fd;
  file.is_open = true;
  file.record_size = record_size == 0 ? 1 : record_size;
  return true;
}

uint16_t link_unnamed_file(DiskFile& file, std::string_view name,
                           const NoCaseVariant& no_case_variant) {
  if (!file.is_open) return kDosFileNotOpen;
  // The new name is not stored in file.path, which create_unnamed_file left empty.
  return platform_link_unnamed(file.handle, name, no_case_variant);
}

uint16_t close_file(DiskFile& file) {
  if (!file.is_open) return kDosFileNotOpen;
  const uint16_t code = platform_close(file.handle);
  // The descriptor is gone whatever close reported.
  file.handle = -1;
  // A second close therefore gives kDosFileNotOpen and cannot hit a descriptor number that was
  // reused meanwhile.
  file.is_open = false;
  return code;
}

uint16_t shared_open(DiskFile& file, uint8_t mode, uint16_t record_size) {
  return with_retries([&] { return open_file_once(file, mode, record_size); });
}

uint16_t shared_read(DiskFile& file, void* buffer, uint16_t count, uint16_t& bytes_read) {
  bytes_read = 0;
  return with_retries([&]() -> uint16_t {
    if (!file.is_open) return kDosFileNotOpen;
    uint32_t got = 0;
    // The product fits 32 bits even at the extremes: 65535 records of 65535 bytes make 4294836225.
    const uint16_t code =
        platform_read(file.handle, buffer, static_cast<uint32_t>(record_bytes(file, count)), &got);
    // Only whole records are counted: 10 bytes with a record_size of 4 give 2. Despite its name,
    // bytes_read holds bytes only when record_size is 1.
    bytes_read = static_cast<uint16_t>(got / static_cast<uint32_t>(record_bytes(file, 1)));
    return code;
  });
}

uint16_t shared_write(DiskFile& file, const void* buffer, uint16_t count) {
  return with_retries([&]() -> uint16_t {
    if (!file.is_open) return kDosFileNotOpen;
    return platform_write(file.handle, buffer, static_cast<uint32_t>(record_bytes(file, count)));
  });
}

uint16_t seek_file(DiskFile& file, int64_t position) {
  if (!file.is_open) return kDosFileNotOpen;
  return platform_seek(file.handle, record_bytes(file, position));
}

uint16_t file_position(DiskFile& file, int64_t& position) {
  position = -1;
  if (!file.is_open) return kDosFileNotOpen;
  int64_t at = 0;
  const uint16_t code = platform_tell(file.handle, &at);
  // Rounds down to the record that holds the position: byte 10 with 4-byte records is record 2.
  if (code == 0) position = at / record_bytes(file, 1);
  return code;
}

uint16_t file_length(DiskFile& file, int64_t& length) {
  length = -1;
  if (!file.is_open) return kDosFileNotOpen;
  int64_t size = 0;
  const uint16_t code = platform_file_size(file.handle, &size);
  if (code == 0) length = size / record_bytes(file, 1);
  return code;
}

uint16_t truncate_file(DiskFile& file, int64_t size) {
  if (!file.is_open) return kDosFileNotOpen;
  return platform_truncate(file.handle, record_bytes(file, size));
}

uint16_t sync_file(DiskFile& file) {
  if (!file.is_open) return kDosFileNotOpen;
  return platform_sync(file.handle);
}

uint16_t get_file_time(DiskFile& file, uint32_t& packed) {
  packed = 0;
  if (!file.is_open) return kDosFileNotOpen;
  return platform_get_file_time(file.handle, &packed);
}

uint16_t set_file_time(DiskFile& file, uint32_t packed) {
  if (!file.is_open) return kDosFileNotOpen;
  return platform_set_file_time(file.handle, packed);
}

uint16_t erase_file(std::string_view path) {
  return platform_delete(path);
}

uint16_t store_temporary_file(DiskFile& file, std::string_view name, bool& other_file,
                              const NoCaseVariant& no_case_variant) {
  other_file = false;
  if (!file.is_open) return kDosFileNotOpen;
  return platform_store_temporary(file.handle, file.path, name, &other_file, no_case_variant);
}

uint16_t erase_own_file(DiskFile& file) {
  if (!file.is_open) return kDosFileNotOpen;
  // The open descriptor is what the name is compared with, so this must come before close_file.
  return platform_delete_if_file(file.path, file.handle);
}

namespace {
constexpr int64_t kStaleAfterSeconds = 3600;
}  // namespace

void remove_stale_temporaries(std::string_view directory) {
  (void)platform_remove_stale_temporaries(directory, kStaleAfterSeconds);
}

void remove_stale_temporaries(std::string_view directory, const std::vector<std::string>& names) {
  (void)platform_remove_stale_temporaries(directory, names, kStaleAfterSeconds);
}

// Offset and length are passed on as given, not multiplied by record_size as seek_file does with
// its position.
uint16_t lock_region(DiskFile& file, int64_t offset, int64_t length) {
  if (!file.is_open) return kDosFileNotOpen;
  uint16_t code = kDosLockViolation;
  // Only a lock violation is repeated; other codes return at once. With the defaults, 150 attempts
  // and 100 ms pauses, a region that stays locked holds the caller for about 15 seconds.
  for (uint16_t left = retry_count; left > 0 && code == kDosLockViolation; --left) {
    code = platform_lock(file.handle, offset, length);
    if (code == kDosLockViolation) platform_sleep_ms(retry_delay_ms);
  }
  return code;
}

uint16_t unlock_region(DiskFile& file, int64_t offset, int64_t length) {
  if (!file.is_open) return kDosFileNotOpen;
  return platform_unlock(file.handle, offset, length);
}

bool file_exists(std::string_view name) {
  // The mask leaves out directories, volume labels and system entries, which file_size_by_name
  // does ask for.
  return !platform_find(name, kAttrReadOnly | kAttrHidden | kAttrArchive).empty();
}

int32_t file_size_by_name(std::string_view name) {
  const std::vector<FoundEntry> found =
      platform_find(name, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory |
                              kAttrArchive);
  if (found.empty()) return -1;
  const int64_t size = found.front().size;
  // Larger sizes are capped at INT32_MAX, so they cannot wrap to a negative number and be taken
  // for the -1 of a missing file.
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

uint16_t read_file_at(std::string_view name, void* buffer, uint16_t count, int32_t position) {
  // A missing file gets its own code, 8888, before any open is tried. The opens below use a record
  // size of 1, so count and position are bytes.
  if (!file_exists(name)) return kReadFileMissing;
  DiskFile file;
  bind_file_name(file, name);
  uint16_t code = shared_open(file, kOpenReadDenyNone, 1);
  if (code != 0) return code;
  code = seek_file(file, position);
  uint16_t got = 0;
  if (code == 0) code = shared_read(file, buffer, count, got);
  if (code != 0) {
    close_after_failure(file);
    return code;
  }
  return close_file(file);
}

uint16_t write_file_at(std::string_view name, const void* buffer, uint16_t count,
                       int32_t position) {
  DiskFile file;
  bind_file_name(file, name);
  uint16_t code = open_or_create(file, name);
  if (code != 0) return code;
  code = seek_file(file, position);
  // With count 0 nothing is written, yet a missing file has already been created by then.
  if (code == 0 && count > 0) code = shared_write(file, buffer, count);
  if (code != 0) {
    close_after_failure(file);
    return code;
  }
  // The result of the close is the result of the whole call, so an error first reported at close
  // still reaches the caller.
  return close_file(file);
}

uint16_t write_file_start(std::string_view name, const void* buffer, uint16_t count) {
  return write_file_at(name, buffer, count, 0);
}

uint16_t extend_file(std::string_view name, int32_t size) {
  const std::unique_ptr<uint8_t[]> zeros(new uint8_t[kZeroBlockSize]());
  DiskFile file;
  bind_file_name(file, name);
  uint16_t code = open_or_create(file, name);
  if (code != 0) return code;
  int64_t current = 0;
  code = file_length(file, current);
  if (code == 0) code = seek_file(file, current);
  // Widening to 64 bits keeps the subtraction from overflowing for a very negative size. Growing
  // from 3000 to 20000 writes two full blocks (to 11000, then 19000) and leaves 1000 for the step
  // below.
  while (code == 0 && int64_t{size} - kZeroBlockSize > current) {
    code = shared_write(file, zeros.get(), kZeroBlockSize);
    if (code == 0) current += kZeroBlockSize;
  }
  // What is left is 1 to 8000 bytes, so the cast to 16 bits loses nothing. A file already at or
  // beyond size is left as it is, never shortened.
  if (code == 0 && current < size) {
    code = shared_write(file, zeros.get(), static_cast<uint16_t>(size - current));
  }
  if (code != 0) {
    close_after_failure(file);
    return code;
  }
  return close_file(file);
}

std::string unique_file_name(std::string_view directory, uint16_t* refused) {
  std::string path(directory);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') {
    // Keep to the separator the caller writes: "\" for DOS-style text, "/" for POSIX paths.
    const bool posix = path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
    // "out/tmp" gets "/", while "C:\mail" and a bare "mail" get "\". An empty directory gets no
    // separator.
    path += posix ? '/' : '\\';
  }
  return platform_unique_name(path, refused);
}

bool make_path(std::string_view directory) {
  std::string p(directory);
  if (p.empty() || (p.back() != '\\' && p.back() != '/')) p += '\\';
  if (!file_exists(p + "Nul")) {
    for (size_t i = 1; i < p.size(); ++i) {
      // Starting at 1 skips a leading root separator, and the ':' test skips the drive root:
      // "C:\a\b\" makes "C:\a", then "C:\a\b". Parents come first, since a directory cannot be
      // made inside a missing one.
      if ((p[i] == '\\' || p[i] == '/') && p[i - 1] != ':') {
        platform_make_directory(p.substr(0, i));  // an existing level simply fails
      }
    }
  }
  // The directory is probed again because the results of the single steps are ignored; this probe
  // alone decides success.
  return file_exists(p + "Nul");
}

}  // namespace quelp
