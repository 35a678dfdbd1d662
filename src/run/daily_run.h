// The run itself: once-a-day test, configuration and the loop over the message
// definitions, for a command line that asks for a run.
#pragma once

#include "run/command_line.h"

namespace quelp {

// Runs the day's posting for the command line (its action is kRun) and gives the exit
// code on every path, the fatal ones included (after their line).
int run_daily(const CommandLine& command);

}  // namespace quelp
