// The detail lines about a message's base or include file, printed after the run's
// error lines: two blanks, "area TAG: ", then the base (kind and resolved path) or the
// include file as given, and the reason.
#pragma once

#include <string>

#include "config/outgoing_message.h"

namespace quelp {

std::string base_detail_line(const OutgoingMessage& message, const std::string& reason);
std::string include_detail_line(const OutgoingMessage& message, const std::string& reason);

}  // namespace quelp
