// The configuration file reader.
#include "config/config_file.h"

#include <algorithm>

#include "support/charset.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr uint16_t kReadChunk = 32768;

constexpr char kReadingWhat[] = "reading configuration file";

// Reads the file from its start into text, up to length bytes; a read that gives nothing
// ends the file there. Gives the code of the first failed step and what it was doing.
uint16_t read_whole(DiskFile& file, int32_t length, std::string& text, const char*& what) {
  what = "positioning in configuration file";
  uint16_t code = seek_file(file, 0);
  if (code != 0) return code;
  what = kReadingWhat;
  std::string chunk(kReadChunk, '\0');
  while (static_cast<int64_t>(text.size()) < length) {
    const auto wanted = static_cast<uint16_t>(
        std::min<int64_t>(kReadChunk, static_cast<int64_t>(length) - text.size()));
    uint16_t got = 0;
    code = shared_read(file, chunk.data(), wanted, got);
    if (code != 0) return code;
    if (got == 0) break;  // the file became shorter since its length was taken
    text.append(chunk.data(), got);
  }
  return 0;
}

}  // namespace

ConfigFile::ConfigFile(std::string_view path, uint8_t open_mode) : path_(path) {
  DiskFile file;
  bind_file_name(file, path);
  // Never written through this object; read and write access as other programs expect.
  static_assert(kConfigOpenMode == kOpenReadWriteDenyNone);
  if (shared_open(file, open_mode, 1) != 0) {
    error = true;
    return;
  }
  const char* what = kReadingWhat;
  int64_t length = 0;
  uint16_t code = file_length(file, length);
  length_ = static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX));
  if (code == 0) code = read_whole(file, length_, text_, what);
  (void)close_file(file);  // everything needed is in memory
  if (code != 0) {
    failure_ = IoFailure{code, what, path_};
    length_ = 0;
    text_.clear();
    return;
  }
  // A byte order mark before the first line is no part of it: the file is read from
  // behind it, as if it had none.
  const size_t mark = byte_order_mark_length(text_);
  text_.erase(0, mark);
  length_ -= static_cast<int32_t>(mark);
  is_open_ = true;
}

bool ConfigFile::at_end() const {
  return !is_open_ || hit_end_ || position_ >= length_;
}

void ConfigFile::seek(int32_t position) {
  position_ = position;
  hit_end_ = false;
}

bool ConfigFile::next_byte(char& byte) {
  if (position_ < 0 || static_cast<size_t>(position_) >= text_.size()) return false;
  byte = text_[static_cast<size_t>(position_)];
  ++position_;
  return true;
}

std::string ConfigFile::read_line() {
  // A UTF-8 character takes up to four bytes.
  const size_t collect_length =
      utf8_lines_ ? 4 * kConfigLineCollectLength : kConfigLineCollectLength;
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
    if (text.size() < collect_length) text.push_back(byte);
  }
  if (!text.empty() && text.back() == kLineFeed) text.pop_back();
  if (!text.empty() && text.back() == kCarriageReturn) text.pop_back();
  return utf8_lines_ ? cut_characters(text, kConfigLineKeepLength)
                     : cut_text(text, kConfigLineKeepLength);
}
std::string_view ConfigFile::next_raw_line() {
  const size_t start = static_cast<size_t>(position_);
  if (at_end() || start >= text_.size()) {
    // Nothing more to read; a file that became shorter ends here.
    if (!at_end()) hit_end_ = true;
    return {};
  }
  const size_t limit = std::min(static_cast<size_t>(length_), text_.size());
  const size_t line_feed = text_.find(kLineFeed, start);
  if (line_feed != std::string::npos && line_feed < limit) {
    position_ = static_cast<int32_t>(line_feed + 1);
    return std::string_view(text_).substr(start, line_feed - start);
  }
  position_ = static_cast<int32_t>(limit);
  if (limit < static_cast<size_t>(length_)) hit_end_ = true;  // the file became shorter
  return std::string_view(text_).substr(start, limit - start);
}

// The header line is found by looking at each line's first bytes in place: they are what
// read_line would give for it, upper-cased, as far as a header can reach.
void ConfigFile::find_section(std::string_view name) {
  // Built by appending: GCC 12 at -O3 reports a false -Wrestrict overlap in "[" + text.
  std::string header(1, '[');
  header += cut_text(name, kConfigNameLength);
  header += ']';
  const auto upper = [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  };
  seek(0);
  while (true) {
    const std::string_view line = next_raw_line();
    bool match = line.size() >= header.size();
    for (size_t i = 0; match && i < header.size(); ++i) match = upper(line[i]) == header[i];
    if (match) break;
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
