// Splitting the tossers' configuration lines into words.
#include "config/areas/source_words.h"

#include "support/text_format.h"

namespace quelp {

// Trims, compares and splits configuration text by blanks and tabs. The trimmed result is a view
// into the caller's text and must not outlive it, whereas split_words returns copies.
std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  // Equal lengths also keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (to_lower_char(a[i]) != to_lower_char(b[i])) return false;
  }
  return true;
}

std::vector<std::string> split_words(std::string_view text, bool escapes) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i == text.size()) break;
    std::string word;
    if (text[i] == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') {
        // Steps over the backslash so that an escaped quote does not end the word; a backslash at
        // the very end is kept.
        if (escapes && text[i] == '\\' && i + 1 < text.size()) ++i;
        word += text[i++];
      }
      if (i < text.size()) ++i;  // the closing quote
    } else {
      while (i < text.size() && !is_blank(text[i])) word += text[i++];
    }
    // An empty pair of quotes gives an empty word, so the words after it keep their positions.
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace quelp
