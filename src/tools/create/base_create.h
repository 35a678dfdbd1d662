// --create: the command-line side of making an empty base (which base, the refusals and
// the report); the making itself is bases/base_creation's. An existing base, or any part
// of one, is never touched.
#pragma once

#include <string>

#include "config/outgoing_message.h"

namespace quelp {

// The words after a missing base in --dry-run and --check: how --create would make it
// ("quelp --create TAG makes it"; with the configuration when one was named), or empty
// when the message has no area or a part of its base is there.
std::string create_hint(const OutgoingMessage& message, const std::string& named_config);

}  // namespace quelp
