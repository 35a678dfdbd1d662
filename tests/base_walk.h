// Reading everything a message base offers, with a bound on every loop, for the tests
// that feed a base damaged files: a walk that does not end is a fault the base must not
// have.
#pragma once

#include "msgbase/message_base.h"

namespace quelp::testing {

// Walks an opened base forward (every header field, the text by lines, by characters and
// as a visible line), through the addressee search and backward; false when some loop did
// not come to an end.
bool reads_to_the_end(MessageBase& base);

}  // namespace quelp::testing
