// Running the binary under faketime.
#include "run/quelp_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "test_util.h"

namespace quelp::testing {

namespace {

time_t parse_utc(const std::string& when) {
  struct tm parts = {};
  if (strptime(when.c_str(), "%Y-%m-%d %H:%M:%S", &parts) == nullptr) abort();
  return timegm(&parts);
}

}  // namespace

RunResult run_quelp(const std::string& directory, const std::string& arguments,
                    const std::string& when) {
  // NO_FAKE_STAT: the program must see the stamps stored on disk, not stamps shifted by
  // the fake clock. The stamps it sets are explicit times, which faketime passes on as
  // they are. The sanitizer runtime tolerates the preloaded library only when told to.
  std::string command = "cd '" + directory +
                        "' && TZ=UTC NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 "
                        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 "
                        "faketime -f '@" +
                        when + "' '" QUELP_BINARY "' " + arguments;
  RunResult result;
  result.exit_code = run_command(command, &result.output);
  return result;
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
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace quelp::testing
