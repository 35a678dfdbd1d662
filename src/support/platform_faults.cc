// The fault table.
#include "support/platform_faults.h"

namespace quelp {

PlatformFaults& platform_faults() {
  static PlatformFaults faults;
  return faults;
}

void reset_platform_faults() {
  platform_faults() = PlatformFaults{};
}

}  // namespace quelp
