// Posting one prepared message into its message base: a *.MSG directory or a JAM base,
// composed through the message-base interface in a fixed order.
#pragma once

#include <memory>

#include "config/outgoing_message.h"
#include "msgbase/message_base.h"

namespace quelp {

// Posts the message when it is due; prints the program's lines about the base, the area
// and the include file. A message that is not due is left alone without a word.
void post_message(const OutgoingMessage& message);

// Composes the message into an opened base and saves it: the steps of post_message
// between opening and closing the base. Gives the result of save_message.
uint16_t compose_and_save(MessageBase& base, const OutgoingMessage& message);

}  // namespace quelp
