// The plain address form of the configuration: zone:net/node[.point][@domain], no
// defaults; the domain is not part of the address.
#pragma once

#include <string_view>

#include "support/fido_address.h"

namespace quelp {

// Splits at the first ":", "/" and "."; a part that is empty or no number gives 0.
// Without a "." the node runs to the end of the text and the point is 0. A domain
// ("@fidonet") is cut off first.
FidoAddress parse_simple_address(std::string_view text);

// Reads zone:net/node or zone:net/node.point strictly, with an optional non-empty
// "@domain": digits only, each part at most 65535. False for anything else.
bool read_full_address(std::string_view text, FidoAddress& address);

}  // namespace quelp
