// Character-set conversion through iconv, one character at a time where a character
// does not convert, so that it becomes exactly one "?".
#include "support/charset.h"

#include <errno.h>
#include <iconv.h>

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

}  // namespace quelp
