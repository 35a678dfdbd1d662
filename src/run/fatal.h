// The program's fatal end: a file step that nothing can recover from ends the run with
// one console line naming the DOS error number, and that number is the exit code.
#pragma once

#include <string>

#include "support/io_failure.h"

namespace quelp {

// "Fatal error <code> (<words>) <what> <file>": the line report_fatal prints.
std::string fatal_line(const IoFailure& failure);

// Prints "Fatal error <code> (<words>) <what> <file>" and gives the run's exit code: the
// failure's code (1 for a code of 0).
int report_fatal(const IoFailure& failure);

// What a run does with a configuration file the previews could not open (code): it stops
// at its first open of the file with the fatal line.
std::string unreadable_config_outcome(uint16_t code, const std::string& config_path);

}  // namespace quelp
