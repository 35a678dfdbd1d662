// Text and number formatting shared by all layers: case, trimming, padding, the words of
// configuration, area-list and kludge lines, path separators, numbers, the byte order mark
// of a text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelp {

char to_lower_char(char c);
// ASCII letters only; code-page letters above 127 stay as they are.
std::string upper_case(std::string_view text);
// The text without its leading run of c; a text of fewer than two characters gives "".
std::string strip_leading(std::string_view text, char c);
// Gives the text before the first blank; the text keeps the rest from that blank on.
// A text without a blank is left unchanged and is the word.
std::string split_first_word(std::string& text);
// Decimal or "$" hexadecimal with optional sign and leading blanks; 0 and false when the
// text is not wholly a number.
int32_t text_to_number(std::string_view text, bool& ok);
inline int32_t text_to_number(std::string_view text) {
  bool ok = false;
  return text_to_number(text, ok);
}
void append_backslash(std::string& text);
int32_t read_trimmed_number(std::string_view text);
std::string long_to_text(int32_t number);
std::string nth_word(std::string_view text, int16_t n);
std::string pad_left(std::string_view text, char fill, uint8_t width);
std::string pad_right(std::string_view text, char fill, uint8_t width);
std::string trim_leading(std::string_view text, char c);
std::string trim_trailing(std::string_view text, char c);
std::string trim_both(std::string_view text, char c);
int last_char_pos(char c, std::string_view text);  // 1-based, 0 when absent

// Whether text matches pattern, where "*" stands for any run of characters and "?" for
// any one, ASCII letters compared without their case. Linear in the lengths.
bool wildcard_match(std::string_view pattern, std::string_view text);

// The UTF-8 byte order mark some editors write at the start of a text file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The bytes of the byte order mark that file_start, the first bytes of a file, begins
// with: 3 for a whole UTF-8 one, 0 otherwise (also for EF BB alone, which is data). Only
// the start of a file counts; the same bytes anywhere else are text.
inline size_t byte_order_mark_length(std::string_view file_start) {
  return file_start.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
}

// Keeps the first max_length characters of a text (the silent cut of every text field).
inline std::string cut_text(std::string_view text, size_t max_length) {
  return std::string(text.substr(0, max_length));
}

}  // namespace quelp
