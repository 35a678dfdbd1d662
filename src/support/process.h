// The process and its console: the pid, the locale's character set, the console lines,
// and the guards set up at start (closed standard descriptors, broken pipes, running out
// of memory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelp {

// The process id, for log lines.
uint32_t platform_process_id();
// The character set the user's locale (LC_ALL, LC_CTYPE, LANG) names for text output,
// e.g. "UTF-8"; the plain C locale's ASCII is taken as UTF-8, the set of today's
// terminals, since cron and scripts run under it without saying anything of a terminal.
std::string platform_output_charset();

// Console: each call is one write straight to the descriptor (no buffer), so that lines
// of both streams keep their order in a file both go to. BEL characters are written only
// when the descriptor is a terminal.
// A run's progress on standard output: the text as it is, and the text ended by LF.
void console_write(std::string_view text);
void console_line(std::string_view text);
// A run's line that reports a problem (error, fatal, skipped, detail): standard error,
// ended by LF.
void console_error_line(std::string_view text);
// The sysop tools' report lines on standard output, and their error lines on standard
// error, each ended by a plain LF as Linux tools write them.
void output_line(std::string_view text);
void error_output_line(std::string_view text);

// Installs the new-handler that ends the program with its fatal line and exit code 203.
void install_out_of_memory_handler();
// Opens /dev/null on each standard descriptor that is closed at start, so that no file
// the program opens takes descriptor 1 and receives the console lines.
void guard_standard_descriptors();
// Makes a write to a console pipe whose reader has gone fail (and be passed over)
// instead of ending the program half-way through a run.
void ignore_broken_pipe();

}  // namespace quelp
