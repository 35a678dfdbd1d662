// The process and the console.
#include "support/process.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <new>

namespace quelp {
namespace {

void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible to do when the console is gone
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

[[noreturn]] void out_of_memory() {
  static const char kLine[] = "Fatal error 203 (out of memory)\n";
  write_all(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(203);
}

// The console's text in one write, so that lines on standard output and standard error
// keep their order in a file both go to. A BEL rings only on a terminal; in a file, a
// pipe, the journal or a cron mail it is a stray control character and is left out.
void write_console(int fd, std::string_view text, bool end_line) {
  constexpr char kBell = 7;
  const bool keep_bells = text.find(kBell) == std::string_view::npos || isatty(fd) == 1;
  std::string line;
  line.reserve(text.size() + 1);
  for (char c : text) {
    if (c != kBell || keep_bells) line += c;
  }
  if (end_line) line += '\n';
  write_all(fd, line.data(), line.size());
}

}  // namespace

uint32_t platform_process_id() {
  return static_cast<uint32_t>(getpid());
}

std::string platform_output_charset() {
  const char* name = nullptr;
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) name = nl_langinfo_l(CODESET, locale);
  std::string charset = name != nullptr ? name : "";
  if (locale != static_cast<locale_t>(0)) freelocale(locale);
  if (charset.empty() || charset == "ANSI_X3.4-1968" || charset == "ASCII") charset = "UTF-8";
  return charset;
}

void console_write(std::string_view text) {
  write_console(STDOUT_FILENO, text, false);
}

void console_line(std::string_view text) {
  write_console(STDOUT_FILENO, text, true);
}

void console_error_line(std::string_view text) {
  write_console(STDERR_FILENO, text, true);
}

void output_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  write_all(STDOUT_FILENO, line.data(), line.size());
}

void error_output_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  write_all(STDERR_FILENO, line.data(), line.size());
}

void install_out_of_memory_handler() {
  std::set_new_handler(out_of_memory);
}

void guard_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, since the ones below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

void ignore_broken_pipe() {
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace quelp
