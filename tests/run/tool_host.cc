// The host tree of the preview and check tests.
#include "run/tool_host.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "jam/jam_base.h"
#include "run/quelp_runner.h"

namespace quelp::testing {

void make_tool_host(const TempDir& dir) {
  // The missing parent directories are made along the way, so host and host/msgs need no calls of
  // their own.
  std::filesystem::create_directories(dir.file("host/netmail"));
  std::filesystem::create_directories(dir.file("host/msgs/local"));
  write_file(dir.file("host/TM.BBS"),
             "msgs/local LOCAL MSG\nmsgs/jam JAMAREA JAM\nmsgs/gone GONE MSG\n"
             "msgs/half HALF JAM\n");
  JamBase base;
  base.set_base_path(dir.file("host/msgs/jam"));
  EXPECT_EQ(base.create_base(0, 0), 0);
}

// The arguments and the environment go to the shell unquoted, so the caller may pass several words
// but must quote special characters. The directory stands in single quotes and must not contain
// one.
ToolRun run_tool(const std::string& directory, const std::string& arguments,
                 const std::string& environment, int time_limit) {
  TempDir side;  // standard error goes to a file beside, not inside, the directory
  const std::string err_file = side.file("stderr.txt");
  ToolRun run;
  run.exit_code = run_command("cd '" + directory + "' && TZ=UTC LC_ALL=C.UTF-8 " + environment +
                                  " ASAN_OPTIONS=detect_leaks=1 " + time_limit_words(time_limit) +
                                  "'" QUELP_BINARY "' " + arguments + " 2>'" + err_file + "'",
                              &run.out);
  // Standard error is read only after the command has ended, while the side directory still
  // exists.
  run.err = read_file(err_file);
  return run;
}

}  // namespace quelp::testing
