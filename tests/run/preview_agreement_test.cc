// The previews against the run: --check and --dry-run on a setup, then the run itself on
// the same day, and what the previews said is what the run did.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/quelp_runner.h"
#include "run/tool_host.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::list_dir;
using testing::run_quelp;
using testing::TempDir;
using testing::write_file;

constexpr char kFriday[] = "2024-03-01 10:00:00";

// The three views of one day: --check, --dry-run, and then the run.
struct ThreeRuns {
  testing::RunResult check;
  testing::RunResult preview;
  testing::RunResult run;
};

class PreviewAgreementTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::make_tool_host(dir_); }
  // [General] with the count, then the sections as given.
  void write_config(int count, const std::string& sections) {
    write_file(dir_.file("QUELP.CFG"), "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS " +
                                           std::to_string(count) + "\n" + sections);
  }
  static std::string netmail(const std::string& send_date, const std::string& extra = "") {
    return "SENDDATE " + send_date + "\nSENDERADDRESS 2:280/5555\nRECADDRESS 2:280/1\n" +
           "AREA NETMAIL\n" + extra;
  }
  ThreeRuns all_three() {
    ThreeRuns r;
    r.check = run_quelp(dir_.path(), "--check QUELP.CFG", kFriday);
    r.preview = run_quelp(dir_.path(), "--dry-run QUELP.CFG", kFriday);
    r.run = run_quelp(dir_.path(), "/F", kFriday);
    return r;
  }
  static bool has(const std::string& output, const std::string& text) {
    return output.find(text) != std::string::npos;
  }
  TempDir dir_;
};

// A word the send-day rule does not know is passed over: the message is due by its other
// names, and --check says so with a warning, not an error.
TEST_F(PreviewAgreementTest, UnknownWordBesideADayName) {
  write_config(1, "[MESSAGE-1]\n" + netmail("00-00 FRI weekly"));
  const ThreeRuns r = all_three();
  EXPECT_EQ(r.check.exit_code, 0) << r.check.output;
  EXPECT_TRUE(has(r.check.output, "warning: SENDDATE: unknown day name WEEKLY")) << r.check.output;
  EXPECT_EQ(r.preview.exit_code, 0) << r.preview.output;
  EXPECT_TRUE(has(r.preview.output, "[MESSAGE-1] due")) << r.preview.output;
  EXPECT_FALSE(has(r.preview.output, "cannot be posted")) << r.preview.output;
  EXPECT_EQ(r.run.exit_code, 0) << r.run.output;
  EXPECT_EQ(list_dir(dir_.file("host/netmail")), std::vector<std::string>{"2.msg"});
}

// A JAM header file too short to hold the base header: the run's opening fails on it, and
// both previews say so with the run's own reason.
TEST_F(PreviewAgreementTest, JamHeaderFileTooShort) {
  std::filesystem::resize_file(dir_.file("host/msgs/jam.jhr"), 100);
  write_config(1, "[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nAREA JAMAREA\n");
  const ThreeRuns r = all_three();
  const std::string reason = ": JAM base host/msgs/jam: ";
  ASSERT_TRUE(has(r.run.output, "Error opening msg-base")) << r.run.output;
  const size_t at = r.run.output.find(reason);
  ASSERT_NE(at, std::string::npos) << r.run.output;
  const std::string words =
      r.run.output.substr(at + reason.size(), r.run.output.find('\r', at) - at - reason.size());
  EXPECT_EQ(r.check.exit_code, 1) << r.check.output;
  EXPECT_TRUE(has(r.check.output, "error: area JAMAREA: JAM base host/msgs/jam: " + words))
      << r.check.output;
  EXPECT_EQ(r.preview.exit_code, 1) << r.preview.output;
  EXPECT_TRUE(has(r.preview.output, "[MESSAGE-1] due, but cannot be posted: " + words))
      << r.preview.output;
}

}  // namespace
}  // namespace quelp
