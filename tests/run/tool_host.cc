// The host tree of the preview and check tests.
#include "run/tool_host.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "jam/jam_base.h"

namespace quelp::testing {

void make_tool_host(const TempDir& dir) {
  std::filesystem::create_directories(dir.file("host/netmail"));
  std::filesystem::create_directories(dir.file("host/msgs/local"));
  write_file(dir.file("host/TM.BBS"),
             "msgs/local LOCAL MSG\nmsgs/jam JAMAREA JAM\nmsgs/gone GONE MSG\n"
             "msgs/half HALF JAM\n");
  JamBase base;
  base.set_base_path(dir.file("host/msgs/jam"));
  EXPECT_EQ(base.create_base(0, 0), 0);
}

}  // namespace quelp::testing
