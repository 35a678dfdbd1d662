// The words of the tossers' configuration lines: blanks and tabs, quoted words, case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelp {

inline bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
// The text without the blanks and tabs at both ends.
std::string_view trim_blanks(std::string_view text);
// Equal when the ASCII letters are taken without their case.
bool same_ignoring_case(std::string_view a, std::string_view b);
// Splits at runs of blanks and tabs; a word in double quotes keeps its blanks and loses
// the quotes (an unclosed quote runs to the end of the text). With `escapes`, a backslash
// inside quotes takes the next character as it is ("\\" is one backslash, "\"" a quote).
std::vector<std::string> split_words(std::string_view text, bool escapes = false);

}  // namespace quelp
