// Looking at a base without opening anything for writing or taking a lock: whether it is
// there and writable, why the run could not store into it, and the number the next
// *.MSG message would get. The preview and the check ask it.
#pragma once

#include <cstdint>
#include <optional>

#include "bases/base_failure_words.h"
#include "bases/base_location.h"

namespace quelp {

struct BaseReadiness {
  bool exists = false;
  bool writable = false;
  bool opens = false;  // the run's opening would succeed: a *.MSG directory that is there,
                       // a JAM or Squish base whose files open
  std::optional<BaseProblem> problem;  // why the run could not store into it
  int32_t next_number = 0;  // *.MSG: the number the message would get; 0 for the others or full
};

// Looks at the base by directory scans and access checks, and a JAM or a Squish base also
// through its own opening in read-only mode (nothing written, no lock).
// numbers_before: how many messages are stored into the same *.MSG directory before
// this one in the run; next_number is then the number this one would get.
BaseReadiness look_at_base(const BaseLocation& base, int32_t numbers_before = 0);

}  // namespace quelp
