// Shared file access on top of the platform layer: DOS open modes, repeated attempts
// while access is denied, region locks with pauses, and the whole-file helpers.
#include "support/shared_file.h"

#include <memory>

#include "support/platform.h"

namespace quelp {
namespace {

constexpr uint16_t kInvalidFunction = 1;  // DOS: file sharing not loaded
constexpr int32_t kZeroBlockSize = 8000;

uint16_t pending_io_error = 0;

// Records a failing step's code as the pending I/O error and passes it on.
uint16_t note(uint16_t code) {
  if (code != 0) pending_io_error = code;
  return code;
}

// One attempt of a step, repeated while it is refused with "access denied" and attempts
// are left; no pause between attempts.
template <typename Step>
bool with_retries(Step step) {
  uint16_t code = kDosAccessDenied;
  for (uint16_t left = retry_count; left > 0 && code == kDosAccessDenied; --left) {
    code = step();
    take_io_error();
  }
  last_io_result = static_cast<int16_t>(code);
  return code == 0;
}

int64_t record_bytes(const DiskFile& file, int64_t records) {
  return records * (file.record_size == 0 ? 1 : file.record_size);
}

uint16_t open_or_create(DiskFile& file, std::string_view name) {
  open_mode = kOpenReadWriteDenyNone;
  if (file_exists(name)) {
    shared_open(file, 1);
    return static_cast<uint16_t>(last_io_result);
  }
  const uint16_t code = create_file(file, 1);
  take_io_error();
  return code;
}

// Closes a file after an earlier step failed; the earlier step's code stays the result.
void close_after_failure(DiskFile& file) {
  close_file(file);
  take_io_error();
}

uint16_t finish(DiskFile& file) {
  const uint16_t code = close_file(file);
  take_io_error();
  return code;
}

}  // namespace

uint16_t take_io_error() {
  const uint16_t code = pending_io_error;
  pending_io_error = 0;
  return code;
}

void clear_io_error() {
  pending_io_error = 0;
}

bool bind_file_name(DiskFile& file, std::string_view path) {
  // The whole path is kept: Linux paths are often longer than DOS ones, and a cut path
  // would name another file.
  file.path = std::string(path);
  const uint16_t code = take_io_error();
  last_io_result = static_cast<int16_t>(code);
  return code == 0;
}

namespace {

// Binds a descriptor from one of the platform's open or create calls to the file; the
// file is closed first when it was open.
template <typename OpenStep>
uint16_t open_with(DiskFile& file, uint16_t record_size, OpenStep step) {
  if (file.is_open) close_file(file);
  int fd = -1;
  const uint16_t code = step(&fd);
  if (code != 0) return note(code);
  file.handle = fd;
  file.is_open = true;
  file.record_size = record_size == 0 ? 1 : record_size;
  return 0;
}

}  // namespace

uint16_t open_file_once(DiskFile& file, uint16_t record_size) {
  return open_with(file, record_size,
                   [&](int* fd) { return platform_open(file.path, open_mode & 0x07, fd); });
}

uint16_t create_file(DiskFile& file, uint16_t record_size) {
  return open_with(file, record_size, [&](int* fd) { return platform_create(file.path, fd); });
}

uint16_t create_new_file(DiskFile& file, uint16_t record_size) {
  return open_with(file, record_size, [&](int* fd) { return platform_create_new(file.path, fd); });
}

bool create_unnamed_file(DiskFile& file, std::string_view directory, uint16_t record_size) {
  if (file.is_open) return false;
  int fd = -1;
  if (!platform_create_unnamed(directory, &fd)) return false;
  file.path.clear();
  file.handle = fd;
  file.is_open = true;
  file.record_size = record_size == 0 ? 1 : record_size;
  return true;
}

uint16_t link_unnamed_file(DiskFile& file, std::string_view name) {
  if (!file.is_open) return note(kDosFileNotOpen);
  return note(platform_link_unnamed(file.handle, name));
}

uint16_t close_file(DiskFile& file) {
  if (!file.is_open) return note(kDosFileNotOpen);
  const uint16_t code = platform_close(file.handle);
  // The descriptor is gone whatever close reported.
  file.handle = -1;
  file.is_open = false;
  return note(code);
}

bool shared_open(DiskFile& file, uint16_t record_size) {
  return with_retries([&] { return open_file_once(file, record_size); });
}

bool shared_read(DiskFile& file, void* buffer, uint16_t count, uint16_t& bytes_read) {
  bytes_read = 0;
  return with_retries([&]() -> uint16_t {
    if (!file.is_open) return note(kDosFileNotOpen);
    uint32_t got = 0;
    const uint16_t code =
        platform_read(file.handle, buffer, static_cast<uint32_t>(record_bytes(file, count)), &got);
    bytes_read = static_cast<uint16_t>(got / static_cast<uint32_t>(record_bytes(file, 1)));
    return note(code);
  });
}

bool shared_write(DiskFile& file, const void* buffer, uint16_t count) {
  return with_retries([&]() -> uint16_t {
    if (!file.is_open) return note(kDosFileNotOpen);
    return note(
        platform_write(file.handle, buffer, static_cast<uint32_t>(record_bytes(file, count))));
  });
}

bool seek_file(DiskFile& file, int32_t position) {
  if (!file.is_open) return note(kDosFileNotOpen) == 0;
  return note(platform_seek(file.handle, record_bytes(file, position))) == 0;
}

int32_t file_position(DiskFile& file) {
  if (!file.is_open) {
    note(kDosFileNotOpen);
    return -1;
  }
  int64_t at = 0;
  if (note(platform_tell(file.handle, &at)) != 0) return -1;
  return static_cast<int32_t>(at / record_bytes(file, 1));
}

int32_t file_length(DiskFile& file) {
  if (!file.is_open) {
    note(kDosFileNotOpen);
    return -1;
  }
  int64_t size = 0;
  if (note(platform_file_size(file.handle, &size)) != 0) return -1;
  return static_cast<int32_t>(size / record_bytes(file, 1));
}

uint16_t truncate_file(DiskFile& file, int32_t size) {
  if (!file.is_open) return note(kDosFileNotOpen);
  return note(platform_truncate(file.handle, record_bytes(file, size)));
}

uint16_t sync_file(DiskFile& file) {
  if (!file.is_open) return note(kDosFileNotOpen);
  return note(platform_sync(file.handle));
}

uint16_t get_file_time(DiskFile& file, uint32_t& packed) {
  packed = 0;
  if (!file.is_open) return note(kDosFileNotOpen);
  return note(platform_get_file_time(file.handle, &packed));
}

uint16_t set_file_time(DiskFile& file, uint32_t packed) {
  if (!file.is_open) return note(kDosFileNotOpen);
  return note(platform_set_file_time(file.handle, packed));
}

uint16_t erase_file(std::string_view path) {
  return note(platform_delete(path));
}

uint16_t rename_file_noreplace(std::string_view from, std::string_view to) {
  return note(platform_rename_noreplace(from, to));
}

uint16_t lock_region(DiskFile& file, int32_t offset, int32_t length) {
  if (!file.is_open) return kDosFileNotOpen;
  uint16_t code = kDosLockViolation;
  for (uint16_t left = retry_count; left > 0 && code == kDosLockViolation; --left) {
    code = platform_lock(file.handle, offset, length);
    if (code == kInvalidFunction) code = 0;
    if (code == kDosLockViolation) platform_sleep_ms(retry_delay_ms);
  }
  return code == kInvalidFunction ? 0 : code;
}

uint16_t unlock_region(DiskFile& file, int32_t offset, int32_t length) {
  if (!file.is_open) return kDosFileNotOpen;
  const uint16_t code = platform_unlock(file.handle, offset, length);
  return code == kInvalidFunction ? 0 : code;
}

bool file_exists(std::string_view name) {
  clear_io_error();
  const bool found = !platform_find(name, kAttrReadOnly | kAttrHidden | kAttrArchive).empty();
  clear_io_error();
  return found;
}

int32_t file_size_by_name(std::string_view name) {
  const std::vector<FoundEntry> found =
      platform_find(name, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory |
                              kAttrArchive);
  if (found.empty()) return -1;
  const int64_t size = found.front().size;
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

uint16_t read_file_at(std::string_view name, void* buffer, uint16_t count, int32_t position) {
  if (!file_exists(name)) return kReadFileMissing;
  DiskFile file;
  if (!bind_file_name(file, name)) return static_cast<uint16_t>(last_io_result);
  open_mode = kOpenReadDenyNone;
  if (!shared_open(file, 1)) return static_cast<uint16_t>(last_io_result);
  if (!seek_file(file, position)) {
    const uint16_t code = take_io_error();
    close_after_failure(file);
    return code;
  }
  uint16_t got = 0;
  if (!shared_read(file, buffer, count, got)) {
    close_after_failure(file);
    return static_cast<uint16_t>(last_io_result);
  }
  return finish(file);
}

uint16_t write_file_at(std::string_view name, const void* buffer, uint16_t count,
                       int32_t position) {
  DiskFile file;
  if (!bind_file_name(file, name)) return static_cast<uint16_t>(last_io_result);
  const uint16_t opened = open_or_create(file, name);
  if (opened != 0) return opened;
  if (!seek_file(file, position)) {
    const uint16_t code = take_io_error();
    close_after_failure(file);
    return code;
  }
  if (count > 0 && !shared_write(file, buffer, count)) {
    close_after_failure(file);
    return static_cast<uint16_t>(last_io_result);
  }
  return finish(file);
}

uint16_t write_file_start(std::string_view name, const void* buffer, uint16_t count) {
  return write_file_at(name, buffer, count, 0);
}

uint16_t extend_file(std::string_view name, int32_t size) {
  const std::unique_ptr<uint8_t[]> zeros(new uint8_t[kZeroBlockSize]());
  DiskFile file;
  if (!bind_file_name(file, name)) return static_cast<uint16_t>(last_io_result);
  const uint16_t opened = open_or_create(file, name);
  if (opened != 0) return opened;
  int32_t current = file_length(file);
  if (current < 0 || !seek_file(file, current)) {
    const uint16_t code = take_io_error();
    close_after_failure(file);
    return code;
  }
  bool ok = true;
  while (ok && static_cast<int64_t>(size) - kZeroBlockSize > current) {
    ok = shared_write(file, zeros.get(), kZeroBlockSize);
    if (ok) current += kZeroBlockSize;
  }
  if (ok && current < size) {
    ok = shared_write(file, zeros.get(), static_cast<uint16_t>(size - current));
  }
  if (!ok) {
    close_after_failure(file);
    return static_cast<uint16_t>(last_io_result);
  }
  return finish(file);
}

std::string unique_file_name(std::string_view directory) {
  std::string path(directory);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') {
    // Keep to the separator the caller writes: "\" for DOS-style text, "/" for POSIX paths.
    const bool posix = path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
    path += posix ? '/' : '\\';
  }
  return platform_unique_name(path);
}

bool make_path(std::string_view directory) {
  std::string p(directory);
  if (p.empty() || (p.back() != '\\' && p.back() != '/')) p += '\\';
  if (!file_exists(p + "Nul")) {
    for (size_t i = 1; i < p.size(); ++i) {
      if ((p[i] == '\\' || p[i] == '/') && p[i - 1] != ':') {
        platform_make_directory(p.substr(0, i));  // an existing level simply fails
      }
    }
  }
  return file_exists(p + "Nul");
}

}  // namespace quelp
