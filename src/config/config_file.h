// ConfigFile: the INI-style configuration file, read into memory once at opening; finds
// sections by name and looks keys up inside the current section, with a sticky error
// flag for misses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

class ConfigFile {
 public:
  // Opens the file and reads it whole, without a UTF-8 byte order mark it begins with.
  // A failure to open only sets `error`; a file that opens but cannot be measured or
  // read gives `failure`, and nothing can be read then.
  // The run opens it for reading and writing as other programs expect; the sysop tools
  // pass a read-only mode, so that they never open it for writing.
  explicit ConfigFile(std::string_view path, uint8_t open_mode = kConfigOpenMode);
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  const std::optional<IoFailure>& failure() const { return failure_; }

  // The next line without its line end (LF, CR LF, or a CR that ends the file); at most
  // 253 characters are kept (bytes; UTF-8 characters once set_utf8_lines is on). Empty
  // at the end of the file.
  std::string read_line();
  // Counts a line's characters as UTF-8 from now on, so that the 253 kept are characters
  // and a cut never splits one.
  void set_utf8_lines(bool on) { utf8_lines_ = on; }
  // Makes the first section headed "[name]" (ignoring case) the current one.
  void find_section(std::string_view name);
  // Positions the reader just after the current section's header line.
  void rewind_section();
  // The value of key in the current section, or default_value with `error` set.
  std::string get_value(std::string_view key, std::string_view default_value);
  // The value of the next line from the present position that carries `current_key`.
  std::string next_value(std::string_view default_value);

  // Set when opening fails and by every failed lookup; cleared only by callers.
  bool error = false;
  // The key next_value looks for; at most 16 characters.
  std::string current_key;

 private:
  bool at_end() const;
  void seek(int32_t position);
  // The byte at the current position; false when the file ended before its length.
  bool next_byte(char& byte);
  // The bytes of the next line up to its line feed, in place, moving on past the line as
  // read_line does.
  std::string_view next_raw_line();

  std::string path_;
  bool is_open_ = false;
  int32_t length_ = 0;  // taken at opening; the program never writes the file
  // The file's bytes as read at opening: length_ of them, fewer when the file turned
  // out shorter.
  std::string text_;
  int32_t position_ = 0;
  int32_t section_start_ = 0;
  bool hit_end_ = false;  // a read found no byte where the length promised one
  bool utf8_lines_ = false;
  std::optional<IoFailure> failure_;
};

}  // namespace quelp
