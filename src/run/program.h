// The program's main sequence: command line, once-a-day test, configuration and the
// loop over the message definitions.
#pragma once

namespace quelp {

// Runs the program with the process's command line and gives its exit code on every
// path, the fatal ones included (after their line); only running out of memory ends the
// process from inside.
int run_program(int argc, char** argv);

}  // namespace quelp
