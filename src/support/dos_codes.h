// The DOS result codes the platform layer answers in and the code above it speaks.
#pragma once

#include <cstdint>

namespace quelp {

inline constexpr uint16_t kDosOk = 0;
inline constexpr uint16_t kDosFileNotFound = 2;
inline constexpr uint16_t kDosPathNotFound = 3;
inline constexpr uint16_t kDosTooManyOpenFiles = 4;
inline constexpr uint16_t kDosAccessDenied = 5;
inline constexpr uint16_t kDosInvalidHandle = 6;
inline constexpr uint16_t kDosLockViolation = 33;
// The file system accepts the request but does not carry it out (a time that is set and
// does not hold).
inline constexpr uint16_t kDosNotSupported = 50;
// The program's own number, in a range DOS leaves unused: the path names a FIFO, a
// device or a socket where a file is read or written (DOS has no such files).
inline constexpr uint16_t kDosNotRegularFile = 40;
inline constexpr uint16_t kDosFileExists = 80;
inline constexpr uint16_t kDosReadPastEnd = 100;
inline constexpr uint16_t kDosDiskFull = 101;
inline constexpr uint16_t kDosFileNotOpen = 103;

}  // namespace quelp
