// A text file read line by line, for the area list and include files: a line ends at CR,
// LF or CR LF, a character 26 ends the file, and only the first 255 characters of a
// line are kept. A UTF-8 byte order mark at the very start of the file is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/shared_file.h"

namespace quelp {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens for reading; gives the DOS code (0 on success).
  uint16_t open(std::string_view path);
  // True when no further line can be read (physical end or character 26).
  bool at_end();
  // Reads the next line without its line end, keeping at most max_length bytes of it; a
  // read error gives its code in status.
  std::string read_line(uint16_t& status, size_t max_length = 255);
  uint16_t close();
  // True once the first read found a UTF-8 byte order mark at the start of the file and
  // skipped it (at_end or read_line make that read).
  bool skipped_byte_order_mark() const { return skipped_byte_order_mark_; }

 private:
  uint16_t fill();
  // The next character without taking it; false at the end or on a read error.
  bool peek(char& c);

  DiskFile file_;
  uint8_t buffer_[4096] = {};
  uint32_t fill_ = 0;
  uint32_t next_ = 0;
  bool eof_ = false;
  uint16_t pending_error_ = 0;
  bool at_file_start_ = true;  // no bytes read since opening
  bool skipped_byte_order_mark_ = false;
};

}  // namespace quelp
