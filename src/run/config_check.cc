// --check: the configuration check.
#include "run/tools.h"

#include "support/platform.h"

namespace quelp {

int run_check(const ToolOptions&) {
  error_output_line("quelp: --check is not available yet");
  return 2;
}

}  // namespace quelp
