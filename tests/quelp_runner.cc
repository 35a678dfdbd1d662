// Running the binary under faketime.
#include "quelp_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/program.h"
#include "test_util.h"

namespace quelp::testing {

namespace {

time_t parse_utc(const std::string& when) {
  struct tm parts = {};
  if (strptime(when.c_str(), "%Y-%m-%d %H:%M:%S", &parts) == nullptr) abort();
  return timegm(&parts);
}

}  // namespace

std::string time_limit_words(int time_limit) {
  return time_limit > 0 ? "timeout -s KILL " + std::to_string(time_limit) + " " : "";
}

RunResult run_quelp(const std::string& directory, const std::string& arguments,
                    const std::string& when, Streams streams, int time_limit) {
  // NO_FAKE_STAT: the program must see the stamps stored on disk, not stamps shifted by
  // the fake clock. The stamps it sets are explicit times, which faketime passes on as
  // they are. The sanitizer runtime tolerates the preloaded library only when told to.
  // Standard error goes where standard output goes (the pipe read here), or to a file of
  // its own; the redirection comes before the arguments so that one of theirs wins.
  std::optional<TempDir> errors_dir;
  std::string errors_target = " 2>&1 ";
  if (streams == Streams::kApart) {
    errors_dir.emplace();
    errors_target = " 2>'" + errors_dir->file("stderr") + "' ";
  }
  std::string command = "cd '" + directory +
                        "' && TZ=UTC NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 "
                        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 " +
                        time_limit_words(time_limit) + "faketime -f '@" + when +
                        "' '" QUELP_BINARY "'" + errors_target + arguments;
  RunResult result;
  result.exit_code = run_command(command, &result.output);
  if (errors_dir) result.errors = read_file(errors_dir->file("stderr"));
  return result;
}

int run_program_in(const std::string& directory, const std::vector<std::string>& arguments) {
  char* previous = getcwd(nullptr, 0);
  if (previous == nullptr || chdir(directory.c_str()) != 0) abort();
  std::vector<std::string> words{"quelp"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int exit_code = run_program(static_cast<int>(words.size()), argv.data());
  if (chdir(previous) != 0) abort();
  free(previous);
  return exit_code;
}

RunResult run_quelp_in_process(const std::string& directory,
                               const std::vector<std::string>& arguments, Streams streams) {
  RunResult result;
  ConsoleCapture capture(streams);
  result.exit_code = run_program_in(directory, arguments);
  ConsoleText text = capture.finish();
  result.output = std::move(text.output);
  result.errors = std::move(text.errors);
  return result;
}

std::string descriptor_path(int fd) {
  char buf[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string file_stamp(const std::string& path) {
  struct stat info = {};
  if (stat(path.c_str(), &info) != 0) return "missing";
  struct tm parts = {};
  gmtime_r(&info.st_mtime, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

void set_file_stamp(const std::string& path, const std::string& when) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = parse_utc(when);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) abort();
}

std::string console_lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace quelp::testing
