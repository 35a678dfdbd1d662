// Line reader for the area list and include files.
#include "support/text_file.h"

#include "support/text_format.h"

namespace quelp {
namespace {

constexpr char kEndOfFileMark = 26;

}  // namespace

TextFile::~TextFile() {
  if (file_.is_open) (void)close_file(file_);
}

uint16_t TextFile::open(std::string_view path) {
  if (file_.is_open) close();
  fill_ = 0;
  next_ = 0;
  eof_ = false;
  pending_error_ = 0;
  at_file_start_ = true;
  skipped_byte_order_mark_ = false;
  bind_file_name(file_, path);
  return shared_open(file_, kOpenReadDenyNone, 1);
}

uint16_t TextFile::fill() {
  next_ = 0;
  fill_ = 0;
  uint16_t got = 0;
  const uint16_t code = shared_read(file_, buffer_, sizeof buffer_, got);
  if (code == 0) fill_ = got;
  if (code == 0 && at_file_start_) {
    // A read fills the whole buffer unless the file ends, so the first one holds all three
    // bytes of a byte order mark if the file begins with one.
    at_file_start_ = false;
    next_ = static_cast<uint32_t>(
        byte_order_mark_length(std::string_view(reinterpret_cast<const char*>(buffer_), fill_)));
    skipped_byte_order_mark_ = next_ != 0;
  }
  return code;
}

bool TextFile::peek(char& c) {
  // Again after a first buffer that held nothing but a byte order mark.
  while (next_ >= fill_) {
    if (eof_ || pending_error_ != 0) return false;
    pending_error_ = fill();
    if (pending_error_ != 0) return false;
    if (fill_ == 0) {
      eof_ = true;
      return false;
    }
  }
  c = static_cast<char>(buffer_[next_]);
  return true;
}

bool TextFile::at_end() {
  // A read error is not the end: the next read_line reports it.
  if (pending_error_ != 0) return false;
  char c = 0;
  if (!peek(c)) return pending_error_ == 0;
  if (c == kEndOfFileMark) eof_ = true;
  return eof_;
}

std::string TextFile::read_line(uint16_t& status, size_t max_length) {
  status = 0;
  std::string line;
  char c = 0;
  while (true) {
    if (!peek(c)) {
      if (pending_error_ != 0) {
        status = pending_error_;
        pending_error_ = 0;
        eof_ = true;  // nothing more comes from a file that failed
      }
      return line;
    }
    if (c == kEndOfFileMark) {
      eof_ = true;
      return line;
    }
    ++next_;
    if (c == '\r') {
      if (peek(c) && c == '\n') ++next_;
      return line;
    }
    if (c == '\n') return line;
    if (line.size() < max_length) line += c;
  }
}

uint16_t TextFile::close() {
  return close_file(file_);
}

}  // namespace quelp
