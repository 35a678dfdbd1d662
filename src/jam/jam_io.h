// Small steps on the base's files that answer with a DOS code, so that the JAM base
// can chain them as "the first failing code".
#pragma once

#include <cstdint>

#include "support/platform.h"
#include "support/shared_file.h"

namespace quelp::jam_io {

inline uint16_t seek(DiskFile& file, int32_t position) {
  if (seek_file(file, position)) return 0;
  const uint16_t code = take_io_error();
  return code != 0 ? code : kDosInvalidHandle;
}

inline uint16_t write(DiskFile& file, const void* buffer, uint16_t count) {
  if (count == 0 || shared_write(file, buffer, count)) return 0;
  return static_cast<uint16_t>(last_io_result);
}

inline uint16_t read(DiskFile& file, void* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  if (shared_read(file, buffer, count, got)) return 0;
  return static_cast<uint16_t>(last_io_result);
}

// Reads exactly count records; a shorter read gives 100.
inline uint16_t read_all(DiskFile& file, void* buffer, uint16_t count) {
  uint16_t got = 0;
  const uint16_t code = read(file, buffer, count, got);
  if (code != 0) return code;
  return got < count ? kDosReadPastEnd : 0;
}

inline uint16_t seek_and_write(DiskFile& file, int32_t position, const void* buffer,
                               uint16_t count) {
  const uint16_t code = seek(file, position);
  return code != 0 ? code : write(file, buffer, count);
}

inline uint16_t close(DiskFile& file) {
  if (!file.is_open) return 0;
  const uint16_t code = close_file(file);
  take_io_error();
  return code;
}

}  // namespace quelp::jam_io
