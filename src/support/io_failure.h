// IoFailure: a file step that the run cannot recover from, handed up to the main sequence,
// which prints the fatal line and ends the run with the code.
#pragma once

#include <cstdint>
#include <string>

namespace quelp {

struct IoFailure {
  uint16_t code = 0;  // the DOS result code; the run's exit code
  std::string what;   // what failed, e.g. "reading area list"
  std::string path;   // the file it failed on; may be empty
};

}  // namespace quelp
