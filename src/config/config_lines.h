// The configuration's lines with their numbers, for the check: read read-only and split
// as ConfigFile splits them (behind the byte order mark it skips), with the reader's rules
// for finding a section and a key's line applied to them, so that a finding can name the
// line the run reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelp {

struct ConfigLine {
  int number = 0;    // 1 for the first line
  std::string text;  // as ConfigFile::read_line gives it: no line end, at most 253
  // Characters of the line before the cut: bytes, or with CHARSET UTF-8 in a message
  // section, each well-formed UTF-8 character counted as one (as the reader counts).
  size_t length = 0;
};

class ConfigLines {
 public:
  // Reads the file; gives the DOS code (0 on success). Nothing is opened for writing.
  uint16_t read(std::string_view path);

  const std::vector<ConfigLine>& lines() const { return lines_; }
  // The file began with a UTF-8 byte order mark, which is no part of the first line.
  bool began_with_byte_order_mark() const { return byte_order_mark_; }

  // The index of the first line after the first header "[name]" (ignoring case), as
  // find_section positions; lines().size() when there is no such header (or it is the
  // last line). header_index, when given, receives the header's index or -1.
  size_t section_start(std::string_view name, int* header_index = nullptr) const;
  // The index of the line that ends the section for the reader (a line without a blank
  // beginning with "[" after its leading blanks), or lines().size().
  size_t section_end(size_t start) const;

  // Where a lookup of key from line index `from` on stops, as ConfigFile::next_value
  // reads: `stop` is the line it ended on, `found` tells whether that line carries the
  // key, and `value` is what it gives then. A lookup that meets no line at all has
  // stop == lines().size().
  struct Lookup {
    size_t stop = 0;
    bool found = false;
    std::string word;   // the stopping line's first word, upper-cased
    std::string value;  // the value when found
  };
  Lookup look_up(std::string_view key, size_t from) const;

 private:
  std::vector<ConfigLine> lines_;
  bool byte_order_mark_ = false;
};

// The first word of a line as the reader takes it (after leading blanks, up to the first
// blank; upper-cased), and the value after it with its leading blanks removed.
void split_key_line(std::string_view text, std::string& word, std::string& value);

}  // namespace quelp
