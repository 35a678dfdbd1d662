/*
 * Wraps a text by taking characters one at a time and, when a line fills up, setting the source
 * back behind the last blank, so that the cut word is taken again for the next line.
 */
#include "msgbase/line_wrapping.h"

namespace quelp {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kSoftCr = static_cast<char>(0x8D);

}  // namespace

std::string read_wrapped_line(WrapSource& source, uint16_t width, bool& line_continues) {
  bool drop_blank = line_continues;
  line_continues = true;
  std::string line;
  bool ended_by_cr = false;
  size_t break_length = 0;  // the line up to and with its last blank
  int64_t after_break = 0;  // the position behind that blank
  while (line.size() < width && !source.at_end()) {
    const char c = source.take();
    if (c == kCr) {
      line_continues = false;
      ended_by_cr = true;
      break;
    }
    if (c == '\0' || c == kLf || c == kSoftCr) continue;
    if (c == ' ' && line.empty() && drop_blank) {
      drop_blank = false;
      continue;
    }
    line.push_back(c);
    if (c == ' ') {
      break_length = line.size();
      after_break = source.position();
    }
  }
  // At width 8 "hello world" fills the line with "hello wo"; it is cut to "hello " and reading
  // resumes at the "w".
  if (!ended_by_cr && line.size() >= width && break_length > 0 && !source.at_end()) {
    line.resize(break_length);
    source.set_position(after_break);
  }
  return line;
}

}  // namespace quelp
