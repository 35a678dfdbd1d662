// Posting one prepared message into its message base: a *.MSG directory or a JAM base,
// composed through the message-base interface in a fixed order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/outgoing_message.h"
#include "msgbase/message_base.h"
#include "support/io_failure.h"

namespace quelp {

enum class PostResult { kNotDue, kPosted, kSkipped, kFailed };

// What became of one message, for the run's log and the tosser's list of areas.
struct PostOutcome {
  PostResult result = PostResult::kNotDue;
  uint32_t number = 0;  // the number it was stored under (kPosted)
  std::string reason;   // why it was skipped or failed
};

// "Area <tag> is a pass-through area, message skipped": a message whose area takes none.
std::string refusal_console_line(const OutgoingMessage& message);

// Posts the message when it is due; prints the program's lines about the base, the area
// and the include file. A message that is not due is left alone without a word. An
// include file that is found but cannot be opened, read or closed gives the failure; the
// base has been destroyed by then, and the unsaved message with it. What became of the
// message goes to `outcome` when given.
[[nodiscard]] std::optional<IoFailure> post_message(const OutgoingMessage& message,
                                                    PostOutcome* outcome = nullptr);

// The control lines of the optional keys (TZUTC, CHRS, PID), each starting with ^A, in
// the order they are written after the MSGID line. utc_offset_minutes: east positive.
std::vector<std::string> optional_control_lines(const OutgoingMessage& message,
                                                int32_t utc_offset_minutes);

// Composes the message into an opened base and saves it: the steps of post_message
// between opening and closing the base; saved is the result of save_message. A failing
// include file gives the failure, and the message is then neither finished nor saved.
[[nodiscard]] std::optional<IoFailure> compose_and_save(MessageBase& base,
                                                        const OutgoingMessage& message,
                                                        uint16_t& saved);

}  // namespace quelp
