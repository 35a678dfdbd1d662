// The configuration file reader.
#include "config/config_file.h"

#include "config/text_helpers.h"
#include "support/fatal.h"
#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
// Bytes of a line that are collected before the line end is removed.
constexpr size_t kLineCollectLength = 255;
// Characters a line keeps: what a CR LF line of 255 collected bytes has left.
constexpr size_t kLineKeepLength = 253;

}  // namespace

ConfigFile::ConfigFile(std::string_view path) : path_(path) {
  if (!bind_file_name(file_, path)) {
    error = true;
    return;
  }
  // Never written through this object; read and write access as other programs expect.
  open_mode = kOpenReadWriteDenyNone;
  if (!shared_open(file_, 1)) {
    error = true;
    return;
  }
  length_ = file_length(file_);
  if (length_ < 0) {
    uint16_t code = take_io_error();
    fatal_io_error(code != 0 ? code : kDosInvalidHandle, "reading configuration file", path_);
  }
}

ConfigFile::~ConfigFile() {
  if (file_.is_open) close_file(file_);
}

bool ConfigFile::at_end() {
  return !file_.is_open || hit_end_ || position_ >= length_;
}

void ConfigFile::seek(int32_t position) {
  position_ = position;
  hit_end_ = false;
}

bool ConfigFile::next_byte(char& byte) {
  if (position_ < window_start_ || position_ >= window_start_ + window_fill_) {
    // The file is read byte by byte in effect; the window only saves a system call per
    // byte, since every lookup reads its section again from the start.
    window_fill_ = 0;
    if (!seek_file(file_, position_)) {
      uint16_t code = take_io_error();
      fatal_io_error(code != 0 ? code : kDosInvalidHandle, "positioning in configuration file",
                     path_);
    }
    if (!shared_read(file_, window_, sizeof window_, window_fill_)) {
      fatal_io_error(static_cast<uint16_t>(last_io_result), "reading configuration file", path_);
    }
    window_start_ = position_;
    if (window_fill_ == 0) return false;
  }
  byte = window_[position_ - window_start_];
  ++position_;
  return true;
}

std::string ConfigFile::read_line() {
  std::string text;
  char last = 0;
  while (last != kLineFeed && !at_end()) {
    char byte = 0;
    if (!next_byte(byte)) {
      // The file became shorter while it was read: treat that as its end.
      hit_end_ = true;
      break;
    }
    last = byte;
    if (text.size() < kLineCollectLength) text.push_back(byte);
  }
  if (!text.empty() && text.back() == kLineFeed) text.pop_back();
  if (!text.empty() && text.back() == kCarriageReturn) text.pop_back();
  return cut_text(text, kLineKeepLength);
}

void ConfigFile::find_section(std::string_view name) {
  // Built by appending: GCC 12 at -O3 reports a false -Wrestrict overlap in "[" + text.
  std::string header(1, '[');
  header += cut_text(name, kConfigNameLength);
  header += ']';
  seek(0);
  while (true) {
    std::string line = upper_case(read_line());
    if (line.compare(0, header.size(), header) == 0) break;
    if (at_end()) break;
  }
  section_start_ = position_;
}

void ConfigFile::rewind_section() {
  seek(section_start_);
}

std::string ConfigFile::get_value(std::string_view key, std::string_view default_value) {
  std::string wanted = cut_text(key, kConfigKeyLength);
  rewind_section();
  current_key = wanted;
  return next_value(default_value);
}

std::string ConfigFile::next_value(std::string_view default_value) {
  std::string line;
  std::string word;
  while (true) {
    line = read_line();
    bool comment = line.find('%') != std::string::npos;
    line = strip_leading(line, ' ');
    word = upper_case(split_first_word(line));
    // Only a line without any blank can begin with "[" here: it ends the section.
    if (!line.empty() && line[0] == '[') break;
    if (at_end()) break;
    if (word.find(current_key) != std::string::npos && !comment) break;
  }
  if (word == current_key) return strip_leading(line, ' ');
  error = true;
  return std::string(default_value);
}

}  // namespace quelp
