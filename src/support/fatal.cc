// The fatal I/O error line and exit.
#include "support/fatal.h"

#include <string>

#include "support/platform.h"

namespace quelp {

void fatal_io_error(uint16_t code, std::string_view what, std::string_view file) {
  std::string line = "Fatal error " + std::to_string(code) + " (" + error_text(code) + ") ";
  line.append(what);
  if (!file.empty()) {
    line += ' ';
    line.append(file);
  }
  console_line(line);
  platform_exit(code == 0 ? 1 : code);
}

}  // namespace quelp
