// Appending whole lines.
#include "support/append_file.h"

#include <string>

#include "support/platform.h"

namespace quelp {

AppendFile::~AppendFile() {
  close();
}

uint16_t AppendFile::open(std::string_view path) {
  // An object may be reopened: the earlier descriptor is released first, and its close code is
  // dropped.
  close();
  return platform_open_append(path, &fd_);
}

uint16_t AppendFile::append_line(std::string_view text) {
  if (fd_ < 0) return kDosFileNotOpen;
  std::string line(text);
  line += '\n';
  return platform_write(fd_, line.data(), static_cast<uint32_t>(line.size()));
}

uint16_t AppendFile::close() {
  if (fd_ < 0) return kDosOk;
  const uint16_t code = platform_close(fd_);
  // Reset even when the close failed, so the destructor can't close a number that another file may
  // have by then.
  fd_ = -1;
  return code;
}

}  // namespace quelp
