// Composing one prepared message into a message writer and saving it: what the run
// stores and the preview shows, in one fixed order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/outgoing_message.h"
#include "msgbase/message_writer.h"
#include "support/io_failure.h"

namespace quelp {

// The control lines of the optional keys (TZUTC, CHRS, PID), each starting with ^A, in
// the order they are written after the MSGID line. utc_offset_minutes: east positive.
std::vector<std::string> optional_control_lines(const OutgoingMessage& message,
                                                int32_t utc_offset_minutes);

// Composes the message into an opened base and saves it; saved is the result of
// save_message. An include file that is not there is left out with the console's two
// lines about it; one that is found but cannot be opened, read or closed gives the
// failure, and the message is then neither finished nor saved.
[[nodiscard]] std::optional<IoFailure> compose_and_save(MessageWriter& base,
                                                        const OutgoingMessage& message,
                                                        uint16_t& saved);

}  // namespace quelp
