// The entry functions of the sysop tools, one per tool, each defined in its tool's folder
// and named by its row of the option table: each gives the program's exit code and writes
// nothing but its own report (and the files a listing reads are only read).
#pragma once

#include "tools/tool_options.h"

namespace quelp {

// --dry-run: what a run on the date would post, without writing anything.
int run_dry_run(const ToolOptions& options);
// --check: the configuration's and area list's mistakes as FILE:LINE: lines.
int run_check(const ToolOptions& options);
// --list: one line per message of a base; --read: one message whole.
int run_list(const ToolOptions& options);
int run_read(const ToolOptions& options);
// --create: an empty base for an area of the area list, or at a path.
int run_create(const ToolOptions& options);
// --areas: the areas of the configuration's area source.
int run_areas(const ToolOptions& options);
// --calendar: a month's days with the messages due on each.
int run_calendar(const ToolOptions& options);

}  // namespace quelp
