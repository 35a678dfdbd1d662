// The host tree of the preview and check tests.
#include "tool_host.h"

#include <gtest/gtest.h>

#include "host_tree.h"
#include "quelp_runner.h"

namespace quelp::testing {

void make_tool_host(const TempDir& dir) {
  EXPECT_TRUE(make_host_tree(dir.path(),
                             "msgs/local LOCAL MSG\nmsgs/jam JAMAREA JAM\n"
                             "msgs/gone GONE MSG\nmsgs/half HALF JAM\n",
                             {"msgs/local"}, {"msgs/jam"}));
}

ToolRun run_tool(const std::string& directory, const std::string& arguments,
                 const std::string& environment, int time_limit) {
  TempDir side;  // standard error goes to a file beside, not inside, the directory
  const std::string err_file = side.file("stderr.txt");
  ToolRun run;
  run.exit_code = run_command("cd '" + directory + "' && TZ=UTC LC_ALL=C.UTF-8 " + environment +
                                  " ASAN_OPTIONS=detect_leaks=1 " + time_limit_words(time_limit) +
                                  "'" QUELP_BINARY "' " + arguments + " 2>'" + err_file + "'",
                              &run.out);
  run.err = read_file(err_file);
  return run;
}

}  // namespace quelp::testing
