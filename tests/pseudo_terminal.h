// A pseudo-terminal for the tests of what the console writes only on a terminal.
#pragma once

#include <functional>
#include <string>

namespace quelp::testing {

// What a body run by run_on_terminal wrote: to the terminal, and to the file the other
// standard descriptor went to.
struct TerminalText {
  bool available = false;  // false when the system gave no pseudo-terminal
  std::string terminal;
  std::string elsewhere;
};

// Runs `body` in this process with standard output and/or standard error (as asked) on a
// pseudo-terminal in raw mode, so that the bytes arrive as written (no LF turned into
// CR LF); a descriptor not on the terminal goes to a file. The terminal holds what the
// body writes until it returns, so the body writes no more than a few kilobytes.
TerminalText run_on_terminal(const std::function<void()>& body, bool output_on_terminal,
                             bool errors_on_terminal);

}  // namespace quelp::testing
