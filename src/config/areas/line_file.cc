// Reading a configuration file's lines.
#include "config/areas/line_file.h"

#include "support/text_file.h"

namespace quelp {

namespace {
// Reads a text file into a vector, one element a line, and stops at the first step that fails with
// a fault that names the file but no line.
constexpr size_t kLineLength = 65536;
}  // namespace

std::optional<AreaSourceFault> read_numbered_lines(const std::string& path, const std::string& what,
                                                   std::vector<std::string>& lines) {
  TextFile file;
  uint16_t code = file.open(path);
  if (code != 0) return AreaSourceFault{code, what, path, {}};
  while (!file.at_end()) {
    lines.push_back(file.read_line(code, kLineLength));
    // Checked after the push, so on a fault lines still holds what was read.
    if (code != 0) return AreaSourceFault{code, what, path, {}};
  }
  code = file.close();
  if (code != 0) return AreaSourceFault{code, what, path, {}};
  return std::nullopt;
}

}  // namespace quelp
