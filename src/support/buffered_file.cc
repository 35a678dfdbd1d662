// BufferedFile: one window of the file held in memory; reads and writes inside it do not
// touch the disk.
#include "support/buffered_file.h"

#include <string.h>

#include <algorithm>
#include <climits>

namespace quelp {

BufferedFile::BufferedFile(uint16_t buffer_size)
    // A window needs room for at least one byte, or sequential writing never advances.
    : buffer_size_(buffer_size == 0 ? 1 : buffer_size) {
  buffer_ = new uint8_t[static_cast<size_t>(buffer_size_)]();
}

BufferedFile::~BufferedFile() {
  BufferedFile::destroy();
}

void BufferedFile::destroy() {
  if (is_open_ && !close()) {
    // The window could not be written back; the object goes all the same, and so does
    // its file, instead of a descriptor left open behind a released buffer.
    if (file_.is_open) (void)close_file(file_);
    is_open_ = false;
    dirty_ = false;
  }
  delete[] buffer_;
  buffer_ = nullptr;
}

bool BufferedFile::open(std::string_view name, uint8_t mode) {
  bool ok = true;
  if (is_open_) ok = close();
  if (ok && !file_exists(name)) {
    const uint16_t code = write_file_start(name, nullptr, 0);
    if (code != 0) last_error_ = code;
    ok = code == 0;
  }
  if (ok) {
    bind_file_name(file_, name);
    last_error_ = shared_open(file_, mode, 1);
    ok = last_error_ == 0;
    is_open_ = ok;
    current_ = 0;
    window_start_ = 0;
    window_fill_ = 0;
    dirty_ = false;
    lost_write_ = false;
    known_size_ = file_size();
  }
  return ok;
}

bool BufferedFile::attach(const DiskFile& opened, int32_t size) {
  if (is_open_ && !close()) return false;
  file_ = opened;
  last_error_ = 0;
  is_open_ = true;
  current_ = 0;
  window_start_ = 0;
  window_fill_ = 0;
  dirty_ = false;
  lost_write_ = false;
  known_size_ = size;
  return true;
}

bool BufferedFile::close() {
  bool ok = true;
  if (dirty_) ok = flush();
  if (ok) ok = close_file(file_) == 0;
  if (ok) {
    is_open_ = false;
    // A window that could not be written back earlier is missing from the file: the
    // file is closed, but the close does not pass for a success.
    ok = !lost_write_;
    lost_write_ = false;
  }
  return ok;
}

bool BufferedFile::seek(int32_t position) {
  bool ok = is_open_;
  const int64_t pos = position;
  const int64_t start = window_start_;
  if (start <= pos && pos <= start + window_fill_ - 1) {
    current_ = position;
  } else if (start <= pos && pos <= start + buffer_size_ - 2 && pos >= known_size_) {
    if (start + window_fill_ < known_size_ && !fill_buffer()) {
      // The file's bytes below the new position could not be loaded: growing the window
      // over them would write whatever the buffer holds into the file. Move it instead.
      move_window(position);
      return false;
    }
    current_ = position;
    if (pos - start > window_fill_) {
      // Bytes past the end of the file that were never written read as zeros.
      memset(buffer_ + window_fill_, 0, static_cast<size_t>(pos - start - window_fill_));
      window_fill_ = static_cast<uint16_t>(pos - start);
    }
  } else {
    ok = move_window(position) && ok;
  }
  return ok;
}

bool BufferedFile::move_window(int32_t position) {
  bool ok = true;
  if (dirty_ && window_fill_ > 0) {
    ok = flush();
    if (!ok) lost_write_ = true;
  }
  window_start_ = position;
  current_ = position;
  window_fill_ = 0;
  return ok;
}

bool BufferedFile::read(void* destination, uint16_t count, uint16_t& bytes_read) {
  bytes_read = 0;
  bool ok = seek(current_);
  auto* out = static_cast<uint8_t*>(destination);
  while (bytes_read < count && ok) {
    if (window_fill_ == 0 && !fill_buffer()) return false;
    int64_t n = count - bytes_read;
    const int64_t available = window_fill_ - (static_cast<int64_t>(current_) - window_start_);
    if (available < n) n = available;
    if (n <= 0) break;  // the file ends inside the window
    memcpy(out + bytes_read, buffer_ + (current_ - window_start_), static_cast<size_t>(n));
    bytes_read = static_cast<uint16_t>(bytes_read + n);
    ok = seek(static_cast<int32_t>(current_ + n));
    if (current_ >= known_size_) break;
  }
  return ok;
}

bool BufferedFile::write(const void* source, uint16_t count) {
  uint16_t done = 0;
  bool ok = is_open_;
  const auto* in = static_cast<const uint8_t*>(source);
  while (done < count && ok) {
    int64_t n = count - done;
    const int64_t offset = static_cast<int64_t>(current_) - window_start_;
    if (current_ >= known_size_) {
      if (offset + n > window_fill_) {
        window_fill_ = static_cast<uint16_t>(offset + n > buffer_size_ ? buffer_size_ : offset + n);
      }
    }
    const int64_t available = window_fill_ - offset;
    if (available < n) n = available;
    if (n > 0) {
      memcpy(buffer_ + offset, in + done, static_cast<size_t>(n));
      done = static_cast<uint16_t>(done + n);
      dirty_ = true;
    }
    ok = seek(static_cast<int32_t>(current_ + n));
    if (ok && window_fill_ == 0) {
      if (count - done < buffer_size_) {
        ok = fill_buffer();  // the old bytes are needed around the new ones
      } else {
        window_fill_ = static_cast<uint16_t>(buffer_size_);  // the data covers the window
      }
    }
  }
  return ok;
}

bool BufferedFile::flush() {
  bool ok = seek_file(file_, window_start_) == 0;
  if (ok) {
    last_error_ = shared_write(file_, buffer_, window_fill_);
    ok = last_error_ == 0;
  }
  if (static_cast<int64_t>(window_start_) + window_fill_ > known_size_) {
    known_size_ = window_start_ + window_fill_;
  }
  if (ok) dirty_ = false;
  return ok;
}

bool BufferedFile::fill_buffer() {
  if (dirty_ && !flush()) return false;
  bool ok = seek_file(file_, window_start_) == 0;
  if (ok) {
    if (file_size() <= window_start_) {
      window_fill_ = 0;
    } else {
      uint16_t got = 0;
      last_error_ = shared_read(file_, buffer_, static_cast<uint16_t>(buffer_size_), got);
      ok = last_error_ == 0;
      window_fill_ = got;
    }
    // A file that another program has cut short ends where the read ended.
    if (ok && window_fill_ < buffer_size_ && window_start_ + window_fill_ < known_size_) {
      known_size_ = window_start_ + window_fill_;
    }
  }
  return ok;
}

int32_t BufferedFile::file_size() {
  int64_t size = 0;
  if (file_.is_open && file_length(file_, size) != 0) size = 0;
  // The window's positions are 32 bits: a file beyond them is as long as they reach.
  return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

int32_t BufferedFile::position() {
  return current_;
}

bool BufferedFile::sync() {
  bool ok = true;
  if (dirty_) ok = flush();
  if (ok) ok = sync_file(file_) == 0;
  return ok;
}

}  // namespace quelp
