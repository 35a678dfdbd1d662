// ConfigFile: the INI-style configuration file, read into memory once at opening and held
// as numbered lines. It finds sections by name and looks keys up inside a section, both
// for the run (a reading position, as the run reads) and for the check (on line indexes).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/io_failure.h"

namespace quelp {

inline constexpr size_t kConfigKeyLength = 16;
inline constexpr size_t kConfigNameLength = 16;
// Bytes of a line collected before its line end is removed, and the characters a line
// keeps: what a CR LF line of 255 collected bytes has left.
inline constexpr size_t kConfigLineCollectLength = 255;
inline constexpr size_t kConfigLineKeepLength = 253;
// DOS open mode of the run's opening: read and write, deny none.
inline constexpr uint8_t kConfigOpenMode = 66;

// Why the configuration could not be read in: the file did not open (`opening`; the run
// then prints "Error opening configfile..."), or it opened but could not be measured or
// read (the run stops with the fatal line of `io`).
struct ConfigFailure {
  bool opening = false;
  IoFailure io;
};

struct ConfigLine {
  int number = 0;    // 1 for the first line
  std::string text;  // as the reader reads it: no line end, at most 253 characters
  // Characters of the line before the cut: bytes, or in UTF-8 each well-formed character
  // counted as one.
  size_t length = 0;
};

class ConfigFile {
 public:
  ConfigFile() = default;
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Opens the file and reads it whole, without a UTF-8 byte order mark it begins with.
  // After a failure nothing can be read. The run opens it for reading and writing as
  // other programs expect; the sysop tools pass a read-only mode, so that they never open
  // it for writing.
  std::optional<ConfigFailure> open(std::string_view path, uint8_t open_mode = kConfigOpenMode);

  // --- The numbered lines. ---
  size_t line_count() const { return lines_.size(); }
  // The file began with a UTF-8 byte order mark, which is no part of the first line.
  bool began_with_byte_order_mark() const { return byte_order_mark_; }
  // The line at index as read in bytes, or in UTF-8 characters (up to four bytes each
  // collected, the 253 kept counted in characters, a cut never splitting one).
  ConfigLine line(size_t index, bool utf8) const;
  // Reads the lines at the given indexes in UTF-8 from now on in numbered_lines and
  // look_up (message sections with CHARSET UTF-8); the run's own reading keeps to
  // set_utf8_lines.
  void mark_utf8_lines(const std::vector<bool>& utf8) { utf8_marks_ = utf8; }
  std::vector<ConfigLine> numbered_lines() const;
  // The index of the first line after the first header "[name]" (ignoring case), where
  // find_section positions; line_count() when there is no such header (or it is the last
  // line). header_index, when given, receives the header's index or -1.
  size_t section_start(std::string_view name, int* header_index = nullptr) const;
  // The index of the line that ends the section for the reader (a line without a blank
  // beginning with "[" after its leading blanks), or line_count().
  size_t section_end(size_t start) const;
  // Where a lookup of key from line index `from` on stops: `stop` is the line it ended
  // on, `found` tells whether that line carries the key, and `value` is what it gives
  // then. A lookup that meets no line at all has stop == line_count().
  struct Lookup {
    size_t stop = 0;
    bool found = false;
    std::string word;   // the stopping line's first word, upper-cased
    std::string value;  // the value when found
  };
  Lookup look_up(std::string_view key, size_t from) const;

  // --- The run's reading, from a position. ---
  // The next line as line() gives its text; empty at the end of the file.
  std::string read_line();
  // Reads lines in UTF-8 characters from now on.
  void set_utf8_lines(bool on) { utf8_lines_ = on; }
  // Makes the first section headed "[name]" (ignoring case) the current one.
  void find_section(std::string_view name);
  // Positions the reader just after the current section's header line.
  void rewind_section();
  // The value of key in the current section; nothing when the section has no line for it.
  std::optional<std::string> get_value(std::string_view key);
  // The value of the next line from the present position that carries `current_key`.
  std::optional<std::string> next_value();

  // The key next_value looks for; at most 16 characters.
  std::string current_key;

 private:
  // The lookup over lines read in UTF-8 where utf8_of(index) says so.
  template <typename Utf8Of>
  Lookup look_up_with(std::string_view key, size_t from, Utf8Of utf8_of) const;
  bool marked_utf8(size_t index) const { return index < utf8_marks_.size() && utf8_marks_[index]; }

  std::string text_;                     // the file's bytes behind a byte order mark
  std::vector<std::string_view> lines_;  // into text_, each with its line feed
  bool byte_order_mark_ = false;
  std::vector<bool> utf8_marks_;
  size_t position_ = 0;  // the index of the next line read
  size_t section_start_ = 0;
  bool utf8_lines_ = false;
};

// The first word of a line as the reader takes it (after leading blanks, up to the first
// blank; upper-cased), and the value after it with its leading blanks removed.
void split_key_line(std::string_view text, std::string& word, std::string& value);

}  // namespace quelp
