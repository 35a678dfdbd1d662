// BufferedFile: a random-access byte file with one buffered window, written back only
// when the position leaves the window and on close.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/shared_file.h"

namespace quelp {

class BufferedFile {
 public:
  explicit BufferedFile(uint16_t buffer_size);  // create
  ~BufferedFile();

  void destroy();  // closes when open and releases the buffer
  bool open(std::string_view name, uint8_t mode);
  // Takes over a file opened elsewhere (an unnamed file) whose size is known, as open
  // would have opened it.
  bool attach(const DiskFile& opened, int32_t size);
  bool close();
  bool read(void* destination, uint16_t count, uint16_t& bytes_read);
  bool write(const void* source, uint16_t count);
  bool seek(int32_t position);
  bool flush();
  bool fill_buffer();
  int32_t file_size();
  int32_t position();

  // Flushes the window and the file to disk (used before a saved message is renamed).
  bool sync();
  bool is_open() const { return is_open_; }
  // A window was dropped because writing it back failed: the file misses bytes written.
  bool lost_write() const { return lost_write_; }
  // The code of the most recent shared open, read or write on this file (0 when it
  // succeeded). A failure in another step (positioning, syncing, closing, a missing
  // window) leaves it as it was, so a caller that finds 0 after a failure names the
  // failure itself.
  uint16_t last_error() const { return last_error_; }
  DiskFile& disk_file() { return file_; }

  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

 private:
  // Writes the window back when it holds unwritten bytes and starts an empty one at
  // position.
  bool move_window(int32_t position);

  DiskFile file_;
  uint8_t* buffer_ = nullptr;
  int32_t window_start_ = 0;
  int32_t buffer_size_ = 0;
  uint16_t window_fill_ = 0;
  int32_t known_size_ = 0;
  bool dirty_ = false;
  bool is_open_ = false;
  int32_t current_ = 0;
  // A window was dropped because writing it back failed; close reports it.
  bool lost_write_ = false;
  uint16_t last_error_ = 0;
};

}  // namespace quelp
