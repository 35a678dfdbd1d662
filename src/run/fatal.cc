// The fatal I/O error line.
#include "run/fatal.h"

#include <string>

#include "run/console_lines.h"
#include "support/platform.h"

namespace quelp {

std::string fatal_line(const IoFailure& failure) {
  std::string line = "Fatal error " + std::to_string(failure.code) + " (" +
                     error_text(failure.code) + ") " + failure.what;
  if (!failure.path.empty()) {
    line += ' ';
    // The file as it is on disk, the rest as given where it is missing.
    line += disk_path(failure.path);
  }
  return line;
}

int report_fatal(const IoFailure& failure) {
  console_error_line(fatal_line(failure));
  return failure.code == 0 ? 1 : failure.code;
}

std::string unreadable_config_outcome(uint16_t code, const std::string& config_path) {
  // The run's first step opens the file (for its date stamp), so whatever keeps the
  // previews from opening it stops the run there.
  return "a run stops with \"" + fatal_line({code, "opening configuration file", config_path}) +
         "\"";
}

}  // namespace quelp
