// The fatal I/O error line and exit.
#include "support/fatal.h"

#include <string>
#include <utility>

#include "support/platform.h"

namespace quelp {

namespace {

// Builds the fatal line, shows it on the console and only then passes it to the hook, if one is
// set, before exiting.
std::function<void(std::string_view line)> fatal_hook;

}  // namespace

void set_fatal_hook(std::function<void(std::string_view line)> hook) {
  fatal_hook = std::move(hook);
}

void fatal_io_error(uint16_t code, std::string_view what, std::string_view file) {
  std::string line = "Fatal error " + std::to_string(code) + " (" + error_text(code) + ") ";
  line.append(what);
  if (!file.empty()) {
    line += ' ';
    line.append(file);
  }
  console_line(line);
  if (fatal_hook) fatal_hook(line);
  // Code 0 exits with 1, so a fatal end never looks like success.
  platform_exit(code == 0 ? 1 : code);
}

}  // namespace quelp
