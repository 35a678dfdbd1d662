// Default bodies of the MessageWriter operations that the implementations may keep.
#include "msgbase/message_writer.h"

namespace quelp {

void MessageWriter::set_ignored_flag(bool) {}

void MessageWriter::write_kludge_line(std::string_view text) {
  write_text_line(text);
}

}  // namespace quelp
