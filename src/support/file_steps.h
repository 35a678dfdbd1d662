// Small steps on a bound file that the bases chain as "the first failing code", on top
// of the shared file layer's own steps.
#pragma once

#include <cstdint>

#include "support/platform.h"
#include "support/shared_file.h"

namespace quelp::file_steps {

// Writes count records; writing nothing touches nothing.
[[nodiscard]] inline uint16_t write(DiskFile& file, const void* buffer, uint16_t count) {
  return count == 0 ? 0 : shared_write(file, buffer, count);
}

// Reads exactly count records; a shorter read gives 100.
[[nodiscard]] inline uint16_t read_all(DiskFile& file, void* buffer, uint16_t count) {
  uint16_t got = 0;
  const uint16_t code = shared_read(file, buffer, count, got);
  if (code != 0) return code;
  return got < count ? kDosReadPastEnd : 0;
}

[[nodiscard]] inline uint16_t seek_and_write(DiskFile& file, int64_t position, const void* buffer,
                                             uint16_t count) {
  const uint16_t code = seek_file(file, position);
  return code != 0 ? code : write(file, buffer, count);
}

// Seeks and reads exactly count records.
[[nodiscard]] inline uint16_t seek_and_read(DiskFile& file, int64_t position, void* buffer,
                                            uint16_t count) {
  const uint16_t code = seek_file(file, position);
  return code != 0 ? code : read_all(file, buffer, count);
}

// Closes the file when it is open; a file that is not open closes without a fault.
inline uint16_t close(DiskFile& file) {
  return file.is_open ? close_file(file) : 0;
}

}  // namespace quelp::file_steps
