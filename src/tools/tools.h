// The sysop tools started by the long options: their command line read through the
// option table and the selected tool run (its entry function in tools/tool_entries.h).
#pragma once

#include <string>
#include <vector>

namespace quelp {

// Reads the tools' command line (without the program name) and runs the tool it selects:
// the option list for a help request, a command-line mistake its line and exit code 2.
int run_tool(const std::vector<std::string>& parameters);

}  // namespace quelp
