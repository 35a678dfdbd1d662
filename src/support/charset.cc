// Character-set conversion through iconv, one character at a time where a character
// does not convert, so that it becomes exactly one "?".
#include "support/charset.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>

namespace quelp {

namespace {

constexpr size_t kLongestCharacter = 8;  // bytes of the longest multi-byte character tried

// An iconv descriptor that closes itself.
class Converter {
 public:
  Converter(std::string_view from, std::string_view to)
      : handle_(iconv_open(std::string(to).c_str(), std::string(from).c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  void reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

  // Converts as much of [in, in+left) as it can into `out`; gives the errno that stopped
  // it (0 when all went).
  int run(const char*& in, size_t& left, std::string& out) {
    std::array<char, 256> buffer{};
    while (left > 0) {
      char* to = buffer.data();
      size_t room = buffer.size();
      char* from = const_cast<char*>(in);
      const size_t result = iconv(handle_, &from, &left, &to, &room);
      in = from;
      out.append(buffer.data(), static_cast<size_t>(to - buffer.data()));
      if (result == static_cast<size_t>(-1) && errno != E2BIG) return errno;
    }
    // Flush a shift state (stateful sets).
    char* to = buffer.data();
    size_t room = buffer.size();
    iconv(handle_, nullptr, nullptr, &to, &room);
    out.append(buffer.data(), static_cast<size_t>(to - buffer.data()));
    return 0;
  }

 private:
  iconv_t handle_;
};

// The byte length of the character of `from` that starts `text`: the shortest prefix
// that decodes as one whole character; 1 when none does (an invalid byte).
size_t character_length(std::string_view from, std::string_view text) {
  Converter decode(from, "UTF-32LE");
  if (!decode.ok()) return 1;
  for (size_t length = 1; length <= kLongestCharacter && length <= text.size(); ++length) {
    decode.reset();
    const char* in = text.data();
    size_t left = length;
    std::string out;
    if (decode.run(in, left, out) == 0 && !out.empty()) return length;
  }
  return 1;
}

}  // namespace

ConvertedText convert_text(std::string_view from, std::string_view to, std::string_view text) {
  ConvertedText result;
  Converter converter(from, to);
  if (!converter.ok()) {
    result.text = std::string(text);
    result.known = false;
    result.complete = false;
    return result;
  }
  const char* in = text.data();
  size_t left = text.size();
  while (left > 0) {
    const int stopped = converter.run(in, left, result.text);
    if (stopped == 0) break;
    // EILSEQ: the character there is not in `from` or has no form in `to`; EINVAL: the
    // text ends inside a character. Either way one "?" stands for it.
    result.complete = false;
    result.text.push_back('?');
    const size_t skip = stopped == EILSEQ
                            ? std::min(left, character_length(from, std::string_view(in, left)))
                            : left;
    in += skip;
    left -= skip;
    converter.reset();
  }
  return result;
}

bool charset_known(std::string_view name) {
  Converter converter(name, "UTF-8");
  return converter.ok();
}

std::string chrs_charset(std::string_view chrs_value) {
  size_t start = chrs_value.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  std::string word(chrs_value.substr(start, chrs_value.find(' ', start) - start));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // FidoNet's own names for sets that iconv calls otherwise.
  struct Alias {
    std::string_view ftn;
    std::string_view iconv;
  };
  static constexpr Alias kAliases[] = {
      {"IBMPC", "CP437"},         {"PC-8", "CP437"},         {"ALT", "CP866"},
      {"LATIN-1", "ISO-8859-1"},  {"LATIN-2", "ISO-8859-2"}, {"LATIN-5", "ISO-8859-9"},
      {"LATIN-9", "ISO-8859-15"}, {"MAC", "MACINTOSH"},      {"UTF8", "UTF-8"},
  };
  for (const Alias& alias : kAliases) {
    if (word == alias.ftn) return std::string(alias.iconv);
  }
  return charset_known(word) ? word : "";
}

size_t utf8_character_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;  // the range the second byte must lie in
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool valid_utf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = utf8_character_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string cut_characters(std::string_view text, size_t count) {
  size_t end = 0;
  for (size_t characters = 0; characters < count && end < text.size(); ++characters) {
    end += std::max<size_t>(1, utf8_character_length(text.substr(end)));
  }
  return std::string(text.substr(0, end));
}

std::string ftn_charset_name(std::string_view iconv_name) {
  std::string name(iconv_name);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  struct Alias {
    std::string_view iconv;
    std::string_view ftn;
  };
  static constexpr Alias kAliases[] = {
      {"ISO-8859-1", "LATIN-1"},  {"ISO8859-1", "LATIN-1"},  {"ISO-8859-2", "LATIN-2"},
      {"ISO8859-2", "LATIN-2"},   {"ISO-8859-9", "LATIN-5"}, {"ISO8859-9", "LATIN-5"},
      {"ISO-8859-15", "LATIN-9"}, {"ISO8859-15", "LATIN-9"}, {"MACINTOSH", "MAC"},
      {"IBM437", "CP437"},        {"IBM866", "CP866"},       {"UTF8", "UTF-8"},
  };
  for (const Alias& alias : kAliases) {
    if (name == alias.iconv) return std::string(alias.ftn);
  }
  return name;
}

std::string utf8_to_code_page(std::string_view code_page, std::string_view text) {
  if (!valid_utf8(text)) return std::string(text);
  return convert_text("UTF-8", code_page, text).text;
}

}  // namespace quelp
