// Text and number formatting.
#include "support/text_format.h"

#include <string>

namespace quelp {

char to_lower_char(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string upper_case(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// Differs from trim_leading only for a text of one character: strip_leading("7", '0') gives "",
// trim_leading gives "7".
std::string strip_leading(std::string_view text, char c) {
  // A one-character text counts as nothing worth keeping, whatever the character.
  if (text.size() < 2) return std::string();
  size_t start = 0;
  while (start < text.size() && text[start] == c) ++start;
  return std::string(text.substr(start));
}

// The blank stays at the front of the rest: "one two" gives "one" and leaves " two". A second call
// on that rest finds the blank at position 0, gives "" and removes nothing, so a caller must strip
// the blank before asking for the next word.
std::string split_first_word(std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return text;
  std::string word = text.substr(0, blank);
  text.erase(0, blank);
  return word;
}

namespace {

int digit_value(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  // Letters get their value before the base is looked at, so 'a' is 10 and is turned down here in
  // base 10; the -1 of any other character passes through.
  return value < base ? value : -1;
}

}  // namespace

int32_t text_to_number(std::string_view text, bool& ok) {
  // Stays false on every early return, which is how a caller tells a text of "0" from one that is
  // no number.
  ok = false;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  // The "$" comes after the sign, so "-$10" is -16.
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return 0;
  // The magnitude may reach 2^31 only for a negative number; anything larger overflows.
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = digit_value(text[i], base);
    // A trailing blank ends up here too and makes the whole text fail; read_trimmed_number removes
    // it first.
    if (digit < 0) return 0;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text is.
    if (magnitude > limit) return 0;
  }
  ok = true;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// A text already at the 255-character limit still gets its separator: the string has
// room, and a directory path without its closing separator would name the wrong file.
void append_backslash(std::string& text) {
  // An empty text stays empty, as a lone backslash would name the root directory.
  if (!text.empty() && text.back() != '\\') text.push_back('\\');
}

int32_t read_trimmed_number(std::string_view text) {
  return text_to_number(trim_both(text, ' '));
}

std::string long_to_text(int32_t number) {
  return std::to_string(number);
}

namespace {

bool is_word_separator(char c) {
  return c == ' ' || c == '\t' || c == ';';
}

}  // namespace

// Words count from 1; n below 1 or beyond the last word gives "". In "a ;b c" word 2 is ";b", but
// in "a ; b" it is "b", since a blank stands right before it.
std::string nth_word(std::string_view text, int16_t n) {
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_word_separator(text[i])) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && !is_word_separator(text[i])) ++i;
    if (++count == n) {
      // A word right after ";" keeps that ";" in front of it.
      std::string result = (start > 0 && text[start - 1] == ';') ? ";" : "";
      result.append(text.substr(start, i - start));
      return result;
    }
  }
  return std::string();
}

std::string pad_left(std::string_view text, char fill, uint8_t width) {
  // A text that is too long loses its end, not its start: "1234" at width 3 becomes "123".
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), fill) + std::string(text);
}

std::string pad_right(std::string_view text, char fill, uint8_t width) {
  std::string result(text.substr(0, width));
  result.resize(width, fill);
  return result;
}

std::string trim_leading(std::string_view text, char c) {
  size_t start = 0;
  while (start < text.size() && text[start] == c) ++start;
  return std::string(text.substr(start));
}

std::string trim_trailing(std::string_view text, char c) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == c) --end;
  return std::string(text.substr(0, end));
}

std::string trim_both(std::string_view text, char c) {
  return trim_trailing(trim_leading(text, c), c);
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  size_t p = 0;
  size_t t = 0;
  // Going back only to the last "*" met, and one character further into its run.
  size_t star = std::string_view::npos;
  size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || to_lower_char(pattern[p]) == to_lower_char(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // The last "*" takes one more character and the pattern after it starts again. With "*ab"
      // and "aab", 'b' fails against the second 'a', so "*" takes the first 'a' and "ab" matches
      // the rest.
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // With the text used up only "*" may be left over: "ab*" matches "ab", "ab?" does not.
  return p == pattern.size();
}

int last_char_pos(char c, std::string_view text) {
  const size_t pos = text.rfind(c);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

}  // namespace quelp
