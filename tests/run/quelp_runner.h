// Runs the built quelp binary in a directory at a chosen local date and time (through
// faketime), or the program's main sequence inside the test process, capturing standard
// output and exit code; reads and sets the modification stamps of files the way the
// program sees them.
#pragma once

#include <string>
#include <vector>

namespace quelp::testing {

struct RunResult {
  int exit_code = -1;
  std::string output;
  std::string errors;  // standard error, kept apart only by run_quelp_in_process
};

// Runs `quelp <arguments>` with the working directory `directory` at the faked local
// time `when` ("YYYY-MM-DD HH:MM:SS", time zone UTC). arguments is a shell word list.
RunResult run_quelp(const std::string& directory, const std::string& arguments,
                    const std::string& when);

// Runs run_program with `quelp <arguments>` in this process, with the working directory
// `directory` for the time of the run, at the real clock, capturing standard output and
// standard error apart; the platform's test seams set by the caller apply.
RunResult run_quelp_in_process(const std::string& directory,
                               const std::vector<std::string>& arguments);

// The path behind a descriptor of this process.
std::string descriptor_path(int fd);

// The file's modification time as "YYYY-MM-DD HH:MM:SS" (UTC), and setting it.
std::string file_stamp(const std::string& path);
void set_file_stamp(const std::string& path, const std::string& when);

// "a\r\nb\r\n" from {"a", "b"}: the console's lines.
std::string console_lines(std::initializer_list<std::string> lines);

}  // namespace quelp::testing
