// Running a body with its console on a pseudo-terminal.
#include "pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "test_util.h"

namespace quelp::testing {

TerminalText run_on_terminal(const std::function<void()>& body, bool output_on_terminal,
                             bool errors_on_terminal) {
  TerminalText text;
  int controller = -1;
  int terminal = -1;
  struct termios raw = {};
  cfmakeraw(&raw);
  if (openpty(&controller, &terminal, nullptr, &raw, nullptr) != 0) return text;
  text.available = true;
  {
    ConsoleCapture capture;
    if (output_on_terminal) dup2(terminal, STDOUT_FILENO);
    if (errors_on_terminal) dup2(terminal, STDERR_FILENO);
    body();
    text.elsewhere = capture.finish().output;
  }
  // A NUL after the body's bytes: once it has come through, everything before it has.
  constexpr char kEnd = '\0';
  if (write(terminal, &kEnd, 1) == 1) {
    char buf[4096];
    // The wait only keeps a lost byte from hanging the test; nothing is timed.
    struct pollfd ready = {controller, POLLIN, 0};
    while (poll(&ready, 1, 30000) == 1) {
      const ssize_t n = read(controller, buf, sizeof buf);
      if (n <= 0) break;
      text.terminal.append(buf, static_cast<size_t>(n));
      if (text.terminal.back() == kEnd) break;
    }
  }
  if (!text.terminal.empty() && text.terminal.back() == kEnd) text.terminal.pop_back();
  close(terminal);
  close(controller);
  return text;
}

}  // namespace quelp::testing
