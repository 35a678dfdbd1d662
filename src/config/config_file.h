// ConfigFile: reads the INI-style configuration file byte by byte, finds sections by name
// and looks keys up inside the current section, with a sticky error flag for misses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/shared_file.h"

namespace quelp {

inline constexpr size_t kConfigKeyLength = 16;
inline constexpr size_t kConfigNameLength = 16;

class ConfigFile {
 public:
  // Opens the file; a failure only sets `error`.
  explicit ConfigFile(std::string_view path);
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // The next line without its line end (LF, CR LF, or a CR that ends the file); at most
  // 253 characters are kept. Empty at the end of the file.
  std::string read_line();
  // Makes the first section headed "[name]" (ignoring case) the current one.
  void find_section(std::string_view name);
  // Positions the file just after the current section's header line.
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
  bool at_end();
  void seek(int32_t position);
  // The byte at the current position, read through a small window; false when the file
  // ended early.
  bool next_byte(char& byte);

  DiskFile file_;
  std::string path_;
  int32_t length_ = 0;  // taken at opening; the program never writes the file
  int32_t position_ = 0;
  int32_t section_start_ = 0;
  bool hit_end_ = false;  // a read found no byte where the length promised one
  // The bytes from window_start_ on, as last read from the file.
  char window_[512] = {};
  int32_t window_start_ = 0;
  uint16_t window_fill_ = 0;
};

}  // namespace quelp
