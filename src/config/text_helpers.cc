/*
 * Splits and converts short pieces of text without relying on the locale: letters are matched as
 * plain ASCII and only the blank separates words. Number reading reports failure through a flag,
 * because 0 is also a valid result.
 */
#include "config/text_helpers.h"

#include <string>

namespace quelp {

std::string upper_case(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string strip_leading(std::string_view text, char c) {
  // A one-character text counts as nothing worth keeping, whatever the character.
  if (text.size() < 2) return std::string();
  size_t start = 0;
  while (start < text.size() && text[start] == c) ++start;
  return std::string(text.substr(start));
}

// "AREA  PATH" gives "AREA" and leaves "  PATH". A leading blank gives an empty word and leaves
// the text as it was, so a caller has to strip blanks between calls.
std::string split_first_word(std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return text;
  std::string word = text.substr(0, blank);
  text.erase(0, blank);
  return word;
}

std::string number_to_text(int16_t number) {
  return std::to_string(number);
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
  // In base 10 an "a" has value 10, which is not below the base, and so is refused.
  return value < base ? value : -1;
}

}  // namespace

int32_t text_to_number(std::string_view text, bool& ok) {
  ok = false;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // A bare sign or "$" has no digits and fails here.
  if (i >= text.size()) return 0;
  // The magnitude may reach 2^31 only for a negative number; anything larger overflows.
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = digit_value(text[i], base);
    if (digit < 0) return 0;
    magnitude = magnitude * base + digit;
    // Checking after each digit keeps the 64-bit product far from overflowing, however long the
    // text is.
    if (magnitude > limit) return 0;
  }
  ok = true;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace quelp
