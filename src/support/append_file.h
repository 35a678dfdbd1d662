// AppendFile: a text file that lines are only ever added to (a log, the tosser's list of
// changed areas), shared with concurrent writers: each line goes out whole in one write.
#pragma once

#include <cstdint>
#include <string_view>

namespace quelp {

class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Opens the file for appending, creating it (0666 minus the umask) when missing. Gives
  // the DOS result code.
  uint16_t open(std::string_view path);
  bool is_open() const { return fd_ >= 0; }
  // Appends the text and a line feed with one write. Gives the DOS result code.
  uint16_t append_line(std::string_view text);
  uint16_t close();

 private:
  int fd_ = -1;
};

}  // namespace quelp
