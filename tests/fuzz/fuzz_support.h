// Helpers shared by the fuzz targets: a scratch directory of the fuzzing process, the
// splitting of an input into parts, a step limit that turns a loop without end into a
// finding, and a walk that reads a message base through the whole reading interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/message_base.h"

namespace quelp::fuzz {

// A directory of this process alone (made with mkdtemp under $TMPDIR or /tmp on the
// first call, removed with its contents when the process ends normally).
const std::string& scratch_directory();
// scratch_directory() + "/" + name
std::string scratch_file(std::string_view name);
// Removes everything inside the directory, leaving the directory itself.
void empty_directory(const std::string& path);

// Takes an input apart from the front: little-endian numbers and byte runs. Reads past
// the end give zeros and empty runs.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint16_t u16();
  // At most `count` bytes.
  std::string_view bytes(size_t count);
  std::string_view rest() { return bytes(size_ - at_); }
  bool at_end() const { return at_ == size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Counts the steps of one loop; aborts the process, which the fuzzer reports as a
// finding, when there are more than the limit.
class StepLimit {
 public:
  StepLimit(const char* loop, long limit) : loop_(loop), limit_(limit) {}
  void step();
  long steps() const { return steps_; }

 private:
  const char* loop_;
  long limit_;
  long steps_ = 0;
};

// Stops the process with a message when the condition does not hold; for invariants the
// targets check on the program's answers.
void check(bool condition, const char* what);

// Walks an opened base forward and backward reading every header field and every text
// with each reading operation, searches it for two addressees and reads and writes
// last-read records. Every loop has a step limit. With `same_both_ways`, the walks
// forward and backward must meet as many messages (for a base whose numbers fit the
// interface's 32-bit signed numbers). Gives the number of messages met going forward.
long walk_base(MessageBase& base, bool same_both_ways);

}  // namespace quelp::fuzz
