// Posting one prepared message into its message base: the base of its kind opened for
// posting, the message composed into it (compose/) and saved, and what became of it.
#pragma once

#include <optional>
#include <string>

#include "config/outgoing_message.h"
#include "support/io_failure.h"

namespace quelp {

enum class PostResult { kNotDue, kPosted, kSkipped, kFailed };

// What became of one message, for the run's log and the tosser's list of areas.
struct PostOutcome {
  PostResult result = PostResult::kNotDue;
  uint32_t number = 0;  // the number it was stored under (kPosted)
  std::string reason;   // why it was skipped or failed
};

// Posts the message when it is due; prints the program's lines about the base, the area
// and the include file. A message that is not due is left alone without a word. An
// include file that is found but cannot be opened, read or closed gives the failure; the
// base has been destroyed by then, and the unsaved message with it. What became of the
// message goes to `outcome` when given.
[[nodiscard]] std::optional<IoFailure> post_message(const OutgoingMessage& message,
                                                    PostOutcome* outcome = nullptr);

}  // namespace quelp
