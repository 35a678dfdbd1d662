// Printing the dry run's blocks.
#include "tools/preview/dry_run_report.h"

#include "support/platform.h"

namespace quelp {

namespace {

// Prints one message's block of the dry run: a head line telling whether it is due and can be
// posted, then labelled fields, the text if there is any, and a blank line. Empty values get no
// line. A label may have at most nine characters, because the padding to column 12 is an unsigned
// subtraction that would wrap.
void field(const std::string& name, const std::string& value) {
  if (value.empty()) return;
  std::string line = "  " + name + ":";
  line.append(12 - line.size(), ' ');
  output_line(line + value);
}

}  // namespace

std::string visible_text(const std::string& line) {
  std::string shown;
  for (char c : line) {
    // Where char is signed, UTF-8 bytes would be negative without the cast and pass for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += '^';
      // 27 + 64 gives '[', so escape shows as "^[".
      shown += static_cast<char>(byte == 127 ? '?' : byte + '@');
    } else {
      shown += c;
    }
  }
  return shown;
}

void print_preview_block(const PreviewBlock& block) {
  std::string head = "[MESSAGE-" + std::to_string(block.number) + "] ";
  if (!block.due) {
    head += "not due: " + block.not_due_reason;
  } else {
    head += block.problem ? "due, but cannot be posted: " + *block.problem : std::string("due");
  }
  output_line(head);
  field("to", block.recipient);
  field("area", block.area);
  field("base", block.base);
  field("number", block.next_number);
  field("include", block.include);
  if (!block.text.empty()) {
    output_line("  text:");
    for (const std::string& line : block.text) {
      output_line(line.empty() ? std::string() : "    " + visible_text(line));
    }
  }
  output_line("");
}

}  // namespace quelp
