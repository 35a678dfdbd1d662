// The program as a whole: from the process's command line to its exit code, through the
// sysop tools or the run.
#pragma once

namespace quelp {

// Runs the program with the process's command line and gives its exit code on every
// path, the fatal ones included (after their line); only running out of memory ends the
// process from inside.
int run_program(int argc, char** argv);

}  // namespace quelp
