// The detail lines.
#include "compose/detail_lines.h"

#include "support/platform.h"

namespace quelp {

// Joins area tag, place and reason into one line and leaves the printing to the caller; existing
// path components appear in their case on disk.
std::string base_detail_line(const OutgoingMessage& message, const std::string& reason) {
  return "  area " + message.area + ": " + base_text(base_location(message)) + ": " + reason;
}

std::string include_detail_line(const OutgoingMessage& message, const std::string& reason) {
  return "  area " + message.area + ": include file " + disk_path(message.include_file) + ": " +
         reason;
}

}  // namespace quelp
