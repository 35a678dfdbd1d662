// --list and --read: looking inside a base through the program's own readers.
#include "run/tools.h"

#include "support/platform.h"

namespace quelp {

int run_list(const ToolOptions&) {
  error_output_line("quelp: --list is not available yet");
  return 2;
}

int run_read(const ToolOptions&) {
  error_output_line("quelp: --read is not available yet");
  return 2;
}

}  // namespace quelp
