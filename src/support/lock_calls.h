// Byte-region locks on open files, as DOS file sharing locks them.
#pragma once

#include <cstdint>

namespace quelp {

// One attempt at an open-file-description write lock of [offset, offset+length): 0
// granted (also when the file system has no locking), 33 on a conflict.
uint16_t platform_lock(int fd, int64_t offset, int64_t length);
uint16_t platform_unlock(int fd, int64_t offset, int64_t length);

}  // namespace quelp
