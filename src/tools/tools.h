// The sysop tools started by the long options, each in its folder with its entry function
// (its row in option_table.cc names it): each gives the program's exit code and writes
// nothing but its own report (and the files a listing reads are only read).
#pragma once

#include <string>
#include <vector>

#include "tools/tool_options.h"

namespace quelp {

// Reads the tools' command line (without the program name) and runs the tool it selects:
// the option list for a help request, a command-line mistake its line and exit code 2.
int run_tool(const std::vector<std::string>& parameters);

// --dry-run: what a run on the date would post, without writing anything.
int run_dry_run(const ToolOptions& options);
// --check: the configuration's and area list's mistakes as FILE:LINE: lines.
int run_check(const ToolOptions& options);
// --list: one line per message of a base; --read: one message whole.
int run_list(const ToolOptions& options);
int run_read(const ToolOptions& options);
// --create: an empty base for an area of the area list, or at a path.
int run_create(const ToolOptions& options);
// --calendar: a month's days with the messages due on each.
int run_calendar(const ToolOptions& options);

}  // namespace quelp
