// The small host tree the preview and check tests run against: a netmail directory, a
// *.msg area, an empty JAM base, and an area list that also names a missing base and a
// JAM base with only its header file; and running a tool on the binary.
#pragma once

#include <string>

#include "test_util.h"

namespace quelp::testing {

// Makes host/ in the directory: host/netmail, host/msgs/local, host/msgs/jam.* and
// host/TM.BBS listing LOCAL, JAMAREA, GONE (missing) and HALF (header file only, when
// the caller writes it).
void make_tool_host(const TempDir& dir);

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `quelp <arguments>` (a shell word list) in the directory, UTC, the C.UTF-8 locale,
// with standard output and standard error kept apart. `environment` ("LC_ALL=C ...")
// is set after those and overrides them. A time limit (seconds) ends a run that takes
// longer with SIGKILL.
ToolRun run_tool(const std::string& directory, const std::string& arguments,
                 const std::string& environment = "", int time_limit = 0);

}  // namespace quelp::testing
