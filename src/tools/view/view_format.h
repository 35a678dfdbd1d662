// How --list and --read show messages: aligned text lines for a terminal, or JSON for
// scripts (when the program was built with the JSON library).
#pragma once

#include <string>
#include <vector>

#include "tools/view/message_view.h"

namespace quelp {

// The column titles of a listing, and one message's line under them.
std::string list_heading();
std::string list_line(const MessageView& view);
// "3 messages", with the deleted ones that were left out named.
std::string list_count(int shown, int hidden_deleted);

// The header block, a blank line and the text lines, each wrapped at 79 characters
// (control lines and SEEN-BY lines left out with show_control false).
std::vector<std::string> read_lines(const MessageView& view, bool show_control);

// True when the program was built with JSON output.
bool json_available();
// A dumped JSON text with DEL and the C1 controls escaped too, which the library writes
// as they are.
std::string with_controls_escaped(const std::string& dumped);
// One message as a JSON object on one line; the text lines only with with_text, each
// whole as stored. Every control character (C0, DEL, C1) is written as \u00XX.
std::string message_json(const MessageView& view, bool with_text, bool show_control);

}  // namespace quelp
