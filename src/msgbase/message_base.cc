// Default bodies of the MessageBase operations that the implementations may keep.
#include "msgbase/message_base.h"

namespace quelp {

// Default: no update lock to take; a directory base needs none.
bool MessageBase::lock_base() {
  return true;
}
bool MessageBase::unlock_base() {
  return true;
}

std::string MessageBase::read_visible_line(uint16_t width) {
  std::string line = read_text_line(width);
  while (!line.empty() && line[0] == kSoh && !is_end_of_text()) line = read_text_line(width);
  return line;
}

std::string MessageBase::read_stored_line() {
  std::string line;
  line_continues = false;
  while (!is_end_of_text()) {
    const char c = read_char();
    if (c == '\r') break;
    // A base gives NUL where its text ends; inside the text NUL, like LF, is no character.
    if (c == '\0' || c == '\n') continue;
    line.push_back(c);
  }
  return line;
}

uint32_t MessageBase::get_next_reply() {
  return 0;
}
void MessageBase::set_next_reply(uint32_t) {}
uint32_t MessageBase::get_message_number_alias() {
  return get_message_number();
}

uint32_t MessageBase::seek_last_message() {
  seek_message(highest_message_number());
  if (!seek_found()) seek_prev();
  return seek_found() ? get_message_number() : 0;
}

}  // namespace quelp
