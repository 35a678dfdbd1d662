// Runs the built quelp binary in a directory at a chosen local date and time (through
// faketime), or the program's main sequence inside the test process, capturing its
// console and exit code; reads and sets the modification stamps of files the way the
// program sees them.
#pragma once

#include <string>
#include <vector>

#include "test_util.h"

namespace quelp::testing {

// The console as ConsoleText holds it: by default `output` is both streams in the order
// written, as `quelp >>log 2>&1` leaves them in the log; with Streams::kApart `output` is
// standard output alone and `errors` standard error.
struct RunResult {
  int exit_code = -1;
  std::string output;
  std::string errors;
};

// Runs `quelp <arguments>` with the working directory `directory` at the faked local
// time `when` ("YYYY-MM-DD HH:MM:SS", time zone UTC). arguments is a shell word list; a
// redirection in it overrides the capture's for that descriptor. A time limit (seconds)
// ends a run that takes longer with SIGKILL, for tests of what must not wait.
RunResult run_quelp(const std::string& directory, const std::string& arguments,
                    const std::string& when, Streams streams = Streams::kTogether,
                    int time_limit = 0);

// Runs run_program with `quelp <arguments>` in this process, with the working directory
// `directory` for the time of the run, at the real clock, capturing standard output and
// standard error apart; the platform's test seams set by the caller apply.
RunResult run_quelp_in_process(const std::string& directory,
                               const std::vector<std::string>& arguments,
                               Streams streams = Streams::kTogether);
// The same run with the console left where it is; gives the exit code.
int run_program_in(const std::string& directory, const std::vector<std::string>& arguments);

// The path behind a descriptor of this process.
std::string descriptor_path(int fd);

// The file's modification time as "YYYY-MM-DD HH:MM:SS" (UTC), and setting it.
std::string file_stamp(const std::string& path);
void set_file_stamp(const std::string& path, const std::string& when);

// "timeout -s KILL N " before a command, or nothing for no limit.
std::string time_limit_words(int time_limit);

// "a\nb\n" from {"a", "b"}: the console's lines.
std::string console_lines(std::initializer_list<std::string> lines);

}  // namespace quelp::testing
