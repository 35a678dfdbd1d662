// Numbered configuration lines and the reader's lookup rules on them.
#include "config/config_lines.h"

#include <algorithm>

#include "config/config_file.h"
#include "config/general_settings.h"
#include "support/charset.h"
#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// Reads the configuration into numbered lines and answers section and key lookups on them by
// index. A successful read has to come first; the lookups keep no position and change nothing, so
// they can be repeated in any order. Reading builds some lines twice: in bytes at first, because
// CHARSET has to be looked up in them, then again in UTF-8 for message sections.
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
  // A read error takes precedence over a close error, but a failed close alone also fails the
  // read.
  return code != 0 ? code : closed;
}

// One line as the reader gives it; utf8 as it reads lines in UTF-8 (up to four bytes a
// character, cut and counted in characters).
ConfigLine make_line(int number, std::string_view raw, bool utf8) {
  ConfigLine line;
  line.number = number;
  std::string text(raw.substr(0, utf8 ? 4 * kConfigLineCollectLength : kConfigLineCollectLength));
  if (!text.empty() && text.back() == kLineFeed) text.pop_back();
  if (!text.empty() && text.back() == kCarriageReturn) text.pop_back();
  // The length is measured on the full line, not on the collected part: a 300-byte line ending in
  // a bare LF has length 299 while its text keeps 253, which shows that it was cut.
  std::string_view whole = raw;
  if (!whole.empty() && whole.back() == kLineFeed) whole.remove_suffix(1);
  if (!whole.empty() && whole.back() == kCarriageReturn) whole.remove_suffix(1);
  if (utf8) {
    for (std::string_view rest = whole; !rest.empty(); ++line.length) {
      // Each pass drops at least one byte, so a character length of 0 cannot keep the loop from
      // ending.
      rest.remove_prefix(std::max<size_t>(utf8_character_length(rest), 1));
    }
    line.text = cut_characters(text, kConfigLineKeepLength);
  } else {
    line.length = whole.size();
    line.text = cut_text(text, kConfigLineKeepLength);
  }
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
  // These views point into bytes, which lives until this method returns; make_line copies the text
  // it keeps.
  std::vector<std::string_view> raw_lines;
  size_t start = byte_order_mark_length(bytes);
  byte_order_mark_ = start != 0;
  while (start < bytes.size()) {
    size_t end = bytes.find(kLineFeed, start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    raw_lines.push_back(std::string_view(bytes).substr(start, end - start));
    start = end;
  }
  for (size_t i = 0; i < raw_lines.size(); ++i) {
    lines_.push_back(make_line(static_cast<int>(i) + 1, raw_lines[i], false));
  }
  // With CHARSET UTF-8 the reader takes the lines of the message sections in UTF-8.
  GeneralSettings settings;
  // Without a [GENERAL] header the search starts behind the last line and finds nothing, which
  // leaves charset empty and the byte reading in place.
  const Lookup charset = look_up("CHARSET", section_start("GENERAL"));
  if (charset.found) settings.charset = upper_case(charset.value);
  if (!settings.converts_utf8()) return 0;
  bool in_message = false;
  for (size_t i = 0; i < raw_lines.size(); ++i) {
    if (lines_[i].text.starts_with("[")) {
      // Only a bracket in the first column switches the state, and the header line itself stays as
      // read in bytes.
      in_message = upper_case(lines_[i].text).starts_with("[MESSAGE-");
    } else if (in_message) {
      lines_[i] = make_line(static_cast<int>(i) + 1, raw_lines[i], true);
    }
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
    // Only the beginning of the line is compared, so text after the closing bracket is ignored,
    // while a header with blanks before it does not match.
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
    // Containing the key is enough to stop, but only equality counts as found: a search for AREA
    // halts at an AREAS line with found false and does not go on to a later AREA line. The last
    // line ends the search even when it holds a percent sign.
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
