// The reasons, in words, for the codes a message base or the file layer gives: the
// detail lines after the run's error lines and the tools' reports use them.
#pragma once

#include <cstdint>
#include <string>

#include "config/outgoing_message.h"
#include "support/dos_words.h"

namespace quelp {

// Why open_base failed with the code, for the message's kind of base. For a JAM base
// that lacks one of its files, the file is named ("text file not found").
std::string open_failure_words(const OutgoingMessage& message, uint16_t code);
// Why save_message failed with the code, for the message's kind of base.
std::string save_failure_words(const OutgoingMessage& message, uint16_t code);

// The detail lines: two blanks, "area TAG: ", then the base (kind and resolved path) or
// the include file as given, and the reason.
std::string base_detail_line(const OutgoingMessage& message, const std::string& reason);
std::string include_detail_line(const OutgoingMessage& message, const std::string& reason);

}  // namespace quelp
