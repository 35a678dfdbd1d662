// The run reads its configuration and the area list once, whatever the number of message
// sections: the reads of both files are counted through the platform's read seam.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host_tree.h"
#include "quelp_runner.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::descriptor_path;
using testing::list_dir;
using testing::run_quelp_in_process;
using testing::TempDir;
using testing::write_file;

// Reads of one file: all of them, and those that start at its beginning (one per pass).
struct ReadCount {
  int reads = 0;
  int passes = 0;
};

TEST(ReadOnceTest, ConfigurationAndAreaListAreReadOncePerRun) {
  TempDir dir;
  ASSERT_TRUE(testing::make_host_tree(dir.path(),
                                      "% areas\nmsgs/other OTHER MSG\nmsgs/local LOCAL MSG\n",
                                      {"msgs/local", "msgs/other"}));
  constexpr int kSections = 60;
  std::vector<std::string> sections;
  for (int i = 1; i <= kSections; ++i) {
    // Every third message is due; the others are only prepared. Comment lines make the
    // file larger than one read.
    sections.push_back("% " + std::string(900, '-') + "\nSENDERADDRESS 2:280/1.0\nRECNAME Reader " +
                       std::to_string(i) + "\nAREA " + (i % 2 == 0 ? "LOCAL" : "OTHER") +
                       "\nSENDDATE " + (i % 3 == 0 ? "00-00 ALL" : "00-00 NEVER") +
                       "\nMSGTEXT text\n");
  }
  const std::string config = testing::host_config(sections);
  write_file(dir.file("QUELP.CFG"), config);

  ReadCount config_reads;
  ReadCount list_reads;
  platform_faults().read = [&](int fd) -> uint16_t {
    const std::string path = descriptor_path(fd);
    ReadCount* count = path.ends_with("/QUELP.CFG")     ? &config_reads
                       : path.ends_with("/host/TM.BBS") ? &list_reads
                                                        : nullptr;
    if (count != nullptr) {
      ++count->reads;
      if (lseek(fd, 0, SEEK_CUR) == 0) ++count->passes;
    }
    return 0;
  };
  const testing::RunResult result = run_quelp_in_process(dir.path(), {"/F"});
  platform_faults().read = nullptr;

  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(
      list_dir(dir.file("host/msgs/local")).size() + list_dir(dir.file("host/msgs/other")).size(),
      static_cast<size_t>(kSections / 3));
  EXPECT_EQ(config_reads.passes, 1);
  // Whole blocks, and no more than one further read that finds nothing.
  const int blocks = static_cast<int>((config.size() + 32767) / 32768);
  EXPECT_GT(blocks, 1);
  EXPECT_LE(config_reads.reads, blocks + 1);
  EXPECT_EQ(list_reads.passes, 1);
  EXPECT_LE(list_reads.reads, 2);
}

}  // namespace
}  // namespace quelp
