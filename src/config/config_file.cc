// The configuration file reader: the file's lines, and the lookup rules on them.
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

constexpr char kOpeningWhat[] = "opening configuration file";
constexpr char kReadingWhat[] = "reading configuration file";

// Reads the file from its start into text, up to length bytes; a read that gives nothing
// ends the file there. Gives the code of the first failed step and what it was doing.
uint16_t read_whole(DiskFile& file, int64_t length, std::string& text, const char*& what) {
  what = "positioning in configuration file";
  uint16_t code = seek_file(file, 0);
  if (code != 0) return code;
  what = kReadingWhat;
  std::string chunk(kReadChunk, '\0');
  while (static_cast<int64_t>(text.size()) < length) {
    const auto wanted = static_cast<uint16_t>(
        std::min<int64_t>(kReadChunk, length - static_cast<int64_t>(text.size())));
    uint16_t got = 0;
    code = shared_read(file, chunk.data(), wanted, got);
    if (code != 0) return code;
    if (got == 0) break;  // the file became shorter since its length was taken
    text.append(chunk.data(), got);
  }
  return 0;
}

std::string_view without_line_end(std::string_view text) {
  if (!text.empty() && text.back() == kLineFeed) text.remove_suffix(1);
  if (!text.empty() && text.back() == kCarriageReturn) text.remove_suffix(1);
  return text;
}

}  // namespace

void split_key_line(std::string_view text, std::string& word, std::string& value) {
  std::string rest = strip_leading(text, ' ');
  word = upper_case(split_first_word(rest));
  value = strip_leading(rest, ' ');
}

std::optional<ConfigFailure> ConfigFile::open(std::string_view path, uint8_t open_mode) {
  text_.clear();
  lines_.clear();
  byte_order_mark_ = false;
  position_ = section_start_ = 0;
  DiskFile file;
  bind_file_name(file, path);
  // Never written through this object; read and write access as other programs expect.
  static_assert(kConfigOpenMode == kOpenReadWriteDenyNone);
  uint16_t code = shared_open(file, open_mode, 1);
  if (code != 0) return ConfigFailure{true, {code, kOpeningWhat, std::string(path)}};
  const char* what = kReadingWhat;
  int64_t length = 0;
  code = file_length(file, length);
  if (code == 0) code = read_whole(file, std::min<int64_t>(length, INT32_MAX), text_, what);
  (void)close_file(file);  // everything needed is in memory
  if (code != 0) {
    text_.clear();
    return ConfigFailure{false, {code, what, std::string(path)}};
  }
  // A byte order mark before the first line is no part of it: the file is read from
  // behind it, as if it had none.
  const size_t mark = byte_order_mark_length(text_);
  text_.erase(0, mark);
  byte_order_mark_ = mark != 0;
  for (size_t start = 0; start < text_.size();) {
    size_t end = text_.find(kLineFeed, start);
    end = end == std::string::npos ? text_.size() : end + 1;
    lines_.push_back(std::string_view(text_).substr(start, end - start));
    start = end;
  }
  return std::nullopt;
}

// The line as the reader collects it: at most 255 bytes (four times as many in UTF-8)
// up to and with its line feed, the line end removed, then cut to 253 characters.
ConfigLine ConfigFile::line(size_t index, bool utf8) const {
  const std::string_view raw = lines_[index];
  ConfigLine line;
  line.number = static_cast<int>(index) + 1;
  const std::string_view collected = without_line_end(
      raw.substr(0, utf8 ? 4 * kConfigLineCollectLength : kConfigLineCollectLength));
  const std::string_view whole = without_line_end(raw);
  if (utf8) {
    for (std::string_view rest = whole; !rest.empty(); ++line.length) {
      rest.remove_prefix(std::max<size_t>(utf8_character_length(rest), 1));
    }
    line.text = cut_characters(collected, kConfigLineKeepLength);
  } else {
    line.length = whole.size();
    line.text = cut_text(collected, kConfigLineKeepLength);
  }
  return line;
}

std::vector<ConfigLine> ConfigFile::numbered_lines() const {
  std::vector<ConfigLine> lines;
  for (size_t i = 0; i < lines_.size(); ++i) lines.push_back(line(i, marked_utf8(i)));
  return lines;
}

// A header is at most 18 characters, which every reading of a line keeps as they are: the
// line's first bytes are compared in place.
size_t ConfigFile::section_start(std::string_view name, int* header_index) const {
  // Built by appending: GCC 12 at -O3 reports a false -Wrestrict overlap in "[" + text.
  std::string header = "[";
  header += upper_case(cut_text(name, kConfigNameLength));
  header += ']';
  if (header_index != nullptr) *header_index = -1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (upper_case(lines_[i].substr(0, header.size())) == header) {
      if (header_index != nullptr) *header_index = static_cast<int>(i);
      return i + 1;
    }
  }
  return lines_.size();
}

size_t ConfigFile::section_end(size_t start) const {
  for (size_t i = start; i < lines_.size(); ++i) {
    const std::string stripped = strip_leading(line(i, marked_utf8(i)).text, ' ');
    if (!stripped.empty() && stripped[0] == '[' && stripped.find(' ') == std::string::npos) {
      return i;
    }
  }
  return lines_.size();
}

// A lookup stops at a header (a line beginning with "[" once its leading blanks are
// removed, the part up to the first blank being its first word), at the last line, or at
// a line whose first word contains the key and which holds no "%" (a comment). It finds
// the key when the stopping line's first word is the key: on the last line even in a
// comment.
template <typename Utf8Of>
ConfigFile::Lookup ConfigFile::look_up_with(std::string_view key, size_t from,
                                            Utf8Of utf8_of) const {
  const std::string wanted = cut_text(key, kConfigKeyLength);
  Lookup result;
  result.stop = lines_.size();
  for (size_t i = from; i < lines_.size(); ++i) {
    const std::string text = line(i, utf8_of(i)).text;
    const bool comment = text.find('%') != std::string::npos;
    std::string rest = strip_leading(text, ' ');
    const std::string word = upper_case(split_first_word(rest));
    const bool header = !rest.empty() && rest[0] == '[';
    const bool last = i + 1 == lines_.size();
    if (header || last || (word.find(wanted) != std::string::npos && !comment)) {
      result.stop = i;
      result.word = word;
      result.found = word == wanted;
      if (result.found) result.value = strip_leading(rest, ' ');
      return result;
    }
  }
  return result;
}

ConfigFile::Lookup ConfigFile::look_up(std::string_view key, size_t from) const {
  return look_up_with(key, from, [this](size_t index) { return marked_utf8(index); });
}

std::string ConfigFile::read_line() {
  if (position_ >= lines_.size()) return {};
  return line(position_++, utf8_lines_).text;
}

void ConfigFile::find_section(std::string_view name) {
  section_start_ = position_ = section_start(name);
}

void ConfigFile::rewind_section() {
  position_ = section_start_;
}

std::optional<std::string> ConfigFile::get_value(std::string_view key) {
  rewind_section();
  current_key = cut_text(key, kConfigKeyLength);
  return next_value();
}

std::optional<std::string> ConfigFile::next_value() {
  const Lookup found = look_up_with(current_key, position_, [this](size_t) { return utf8_lines_; });
  position_ = std::min(found.stop + 1, lines_.size());
  if (!found.found) return std::nullopt;
  return found.value;
}

}  // namespace quelp
