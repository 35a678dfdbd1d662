// Converting text between named character sets (iconv of the C library), and the
// character-set names FidoNet messages give in their CHRS control line.
#pragma once

#include <string>
#include <string_view>

namespace quelp {

struct ConvertedText {
  std::string text;      // one character, or one "?", for each character of the input
  bool complete = true;  // every character converted; false when some became "?"
  bool known = true;     // both names are character sets the C library can convert
};

// Converts `text` from the set named `from` to the set named `to` (iconv names such as
// "CP437", "CP866", "ISO-8859-1", "UTF-8"). A byte sequence that is not a character of
// `from`, or a character that `to` has not, becomes one "?" each; nothing is dropped.
// With an unknown name the text comes back unchanged with `known` and `complete` false.
ConvertedText convert_text(std::string_view from, std::string_view to, std::string_view text);

// True when the C library can convert between the named set and UTF-8.
bool charset_known(std::string_view name);

// The iconv name for the character set of a CHRS control line's value ("CP437 2",
// "IBMPC 2", "LATIN-1 2", "CP866 2"...): the first word mapped from its FidoNet name.
// Empty when the word names no set the C library knows.
std::string chrs_charset(std::string_view chrs_value);

}  // namespace quelp
