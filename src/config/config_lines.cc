// Numbered configuration lines and the reader's lookup rules on them.
#include "config/config_lines.h"

#include "config/config_file.h"
#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;

uint16_t read_whole_file(std::string_view path, std::string& bytes) {
  int fd = -1;
  uint16_t code = platform_open(path, 0, &fd);
  if (code != 0) return code;
  char buffer[4096];
  while (true) {
    uint32_t got = 0;
    code = platform_read(fd, buffer, sizeof buffer, &got);
    if (code != 0 || got == 0) break;
    bytes.append(buffer, got);
  }
  const uint16_t closed = platform_close(fd);
  return code != 0 ? code : closed;
}

ConfigLine make_line(int number, std::string_view raw) {
  ConfigLine line;
  line.number = number;
  std::string text(raw.substr(0, kConfigLineCollectLength));
  if (!text.empty() && text.back() == kLineFeed) text.pop_back();
  if (!text.empty() && text.back() == kCarriageReturn) text.pop_back();
  std::string_view whole = raw;
  if (!whole.empty() && whole.back() == kLineFeed) whole.remove_suffix(1);
  if (!whole.empty() && whole.back() == kCarriageReturn) whole.remove_suffix(1);
  line.length = whole.size();
  line.text = cut_text(text, kConfigLineKeepLength);
  return line;
}

}  // namespace

void split_key_line(std::string_view text, std::string& word, std::string& value) {
  std::string rest = strip_leading(text, ' ');
  word = upper_case(split_first_word(rest));
  value = strip_leading(rest, ' ');
}

uint16_t ConfigLines::read(std::string_view path) {
  lines_.clear();
  byte_order_mark_ = false;
  std::string bytes;
  const uint16_t code = read_whole_file(path, bytes);
  if (code != 0) return code;
  size_t start = byte_order_mark_length(bytes);
  byte_order_mark_ = start != 0;
  int number = 1;
  while (start < bytes.size()) {
    size_t end = bytes.find(kLineFeed, start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines_.push_back(make_line(number++, std::string_view(bytes).substr(start, end - start)));
    start = end;
  }
  return 0;
}

size_t ConfigLines::section_start(std::string_view name, int* header_index) const {
  // Built by appending: GCC 12 at -O3 reports a false -Wrestrict overlap in "[" + text.
  std::string header = "[";
  header += upper_case(cut_text(name, kConfigNameLength));
  header += ']';
  if (header_index != nullptr) *header_index = -1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (upper_case(lines_[i].text).compare(0, header.size(), header) == 0) {
      if (header_index != nullptr) *header_index = static_cast<int>(i);
      return i + 1;
    }
  }
  return lines_.size();
}

size_t ConfigLines::section_end(size_t start) const {
  for (size_t i = start; i < lines_.size(); ++i) {
    const std::string stripped = strip_leading(lines_[i].text, ' ');
    if (!stripped.empty() && stripped[0] == '[' && stripped.find(' ') == std::string::npos) {
      return i;
    }
  }
  return lines_.size();
}

ConfigLines::Lookup ConfigLines::look_up(std::string_view key, size_t from) const {
  const std::string wanted = cut_text(key, kConfigKeyLength);
  Lookup result;
  result.stop = lines_.size();
  for (size_t i = from; i < lines_.size(); ++i) {
    const std::string& text = lines_[i].text;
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

}  // namespace quelp
