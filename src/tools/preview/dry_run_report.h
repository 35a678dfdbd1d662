// The dry run's report: one block per message, then the summary line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelp {

struct PreviewBlock {
  int number = 0;  // n of [MESSAGE-n]
  bool due = false;
  std::string not_due_reason;          // why not, when not due
  std::string recipient;               // name and address
  std::string area;                    // the area as the run looks it up, with a note
  std::string base;                    // kind, resolved path, and what was found there
  std::string next_number;             // the number a *.MSG message would get; may be empty
  std::string include;                 // the include file and what was found; may be empty
  std::optional<std::string> problem;  // why a due message could not be posted
  std::string stops_run;               // the fatal line the run would end with here; usually empty
  std::vector<std::string> text;       // with --verbose: the message's lines
};

void print_preview_block(const PreviewBlock& block);
// Control characters of a line made visible: character 1 as "^A", and so on.
std::string visible_text(const std::string& line);

}  // namespace quelp
