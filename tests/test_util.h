// Helpers shared by the tests: a private temporary directory per test and small file
// utilities.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/shared_file.h"

namespace quelp::testing {

// While it lives, the shared file layer repeats refused steps `count` times with pauses
// of delay_ms between lock attempts.
class ScopedRetries {
 public:
  ScopedRetries(uint16_t count, uint16_t delay_ms) : count_(retry_count), delay_(retry_delay_ms) {
    retry_count = count;
    retry_delay_ms = delay_ms;
  }
  ~ScopedRetries() {
    retry_count = count_;
    retry_delay_ms = delay_;
  }

 private:
  uint16_t count_, delay_;
};

// The fixed clock of the tests that run the program at a faked time (the `when` of
// run_quelp): a Monday, 2024-03-04 10:00:00 UTC.
inline constexpr char kMonday[] = "2024-03-04 10:00:00";

// A fresh directory under the system's temporary directory, removed with its contents
// when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& contents);
std::string read_file(const std::string& path);  // empty when missing
bool path_exists(const std::string& path);
// Names of the entries of a directory, sorted; "." and ".." left out.
std::vector<std::string> list_dir(const std::string& path);

// How a capture takes the console's two streams.
enum class Streams {
  kTogether,  // standard output and standard error in one text, in the order written
  kApart,     // each stream on its own
};

// What a capture saw: together, `output` holds both streams in the order written (as a
// file that `>>log 2>&1` names) and `errors` stays empty; apart, `output` holds standard
// output and `errors` standard error.
struct ConsoleText {
  std::string output;
  std::string errors;
};

// While it lives, descriptors 1 and 2 of this process write into unnamed files; finish()
// puts the descriptors back and gives what was written.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(Streams streams = Streams::kTogether);
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  ConsoleText finish();

 private:
  bool apart_;
  int saved_[2] = {-1, -1};
  int files_[2] = {-1, -1};
};

// Runs `body` in a forked child with its console captured; gives the child's exit code
// (0 when body returns, -1 when it did not exit normally). Without `errors` both streams
// go to `output` in the order written; with it, standard error goes there.
int run_in_child_capturing(const std::function<void()>& body, std::string* output,
                           std::string* errors = nullptr);

// While it lives, the platform refuses unnamed files as a file system without them does,
// so that messages and spill files are made as named temporary files.
class NamedTemporaryFiles {
 public:
  NamedTemporaryFiles();
  ~NamedTemporaryFiles();
  NamedTemporaryFiles(const NamedTemporaryFiles&) = delete;
  NamedTemporaryFiles& operator=(const NamedTemporaryFiles&) = delete;
};

// Runs a command line through /bin/sh; gives its exit code and captures standard output.
int run_command(const std::string& command, std::string* output);

}  // namespace quelp::testing
