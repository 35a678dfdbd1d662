// The fatal I/O error line.
#include "run/fatal.h"

#include <string>

#include "support/platform.h"

namespace quelp {

int report_fatal(const IoFailure& failure) {
  std::string line = "Fatal error " + std::to_string(failure.code) + " (" +
                     error_text(failure.code) + ") " + failure.what;
  if (!failure.path.empty()) {
    line += ' ';
    line += failure.path;
  }
  console_line(line);
  return failure.code == 0 ? 1 : failure.code;
}

}  // namespace quelp
