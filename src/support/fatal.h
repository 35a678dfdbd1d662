// The program's fatal end: a file operation that nothing can recover from stops the run
// with one console line naming the DOS error number, and that number is the exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace quelp {

// Prints "Fatal error <code> (<words>) <what> <file>" and ends with exit code <code>.
// `what` says what failed, e.g. "reading area list".
[[noreturn]] void fatal_io_error(uint16_t code, std::string_view what, std::string_view file);

// Called with the fatal line (without line end) just before the program ends, so that the
// run's log can keep it. An empty function removes it.
void set_fatal_hook(std::function<void(std::string_view line)> hook);

}  // namespace quelp
