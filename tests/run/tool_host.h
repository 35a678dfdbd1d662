// The small host tree the preview and check tests run against: a netmail directory, a
// *.msg area, an empty JAM base, and an area list that also names a missing base and a
// JAM base with only its header file.
#pragma once

#include "test_util.h"

namespace quelp::testing {

// Makes host/ in the directory: host/netmail, host/msgs/local, host/msgs/jam.* and
// host/TM.BBS listing LOCAL, JAMAREA, GONE (missing) and HALF (header file only, when
// the caller writes it).
void make_tool_host(const TempDir& dir);

}  // namespace quelp::testing
