// The plain address form of the configuration: zone:net/node[.point], no defaults and no
// domain.
#pragma once

#include <string_view>

#include "support/fido_address.h"

namespace quelp {

// Splits at the first ":", "/" and "."; a part that is empty or no number gives 0.
// Without a "." the node runs to the end of the text and the point is 0.
FidoAddress parse_simple_address(std::string_view text);

}  // namespace quelp
