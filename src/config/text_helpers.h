// Text helpers that decide how configuration and area-list lines are split into words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelp {

std::string upper_case(std::string_view text);
std::string strip_leading(std::string_view text, char c);
// Gives the text before the first blank; the text keeps the rest from that blank on.
// A text without a blank is left unchanged and is the word.
std::string split_first_word(std::string& text);
std::string number_to_text(int16_t number);
// Decimal or "$" hexadecimal with optional sign and leading blanks; 0 and false when the
// text is not wholly a number.
int32_t text_to_number(std::string_view text, bool& ok);
inline int32_t text_to_number(std::string_view text) {
  bool ok = false;
  return text_to_number(text, ok);
}

}  // namespace quelp
