// --dry-run: the preview of a day's run.
#include "run/tools.h"

#include "support/platform.h"

namespace quelp {

int run_dry_run(const ToolOptions&) {
  error_output_line("quelp: --dry-run is not available yet");
  return 2;
}

}  // namespace quelp
