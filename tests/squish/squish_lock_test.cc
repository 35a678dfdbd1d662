// The base lock as the tossers take it, byte 0 of the data file with a process lock, and
// writers in several processes at once, every message stored once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "squish_test_util.h"

namespace quelp {
namespace {

using testing::SquishFiles;
using testing::TempDir;

// A child process that holds byte 0 of the file with a classic process lock (F_SETLK,
// as the tossers take it) until released.
class TosserLock {
 public:
  explicit TosserLock(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      const int fd = open(path.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0;
      lock.l_len = 1;
      if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0) _exit(1);
      const char c = 'x';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      char ignored = 0;
      if (read(release_[0], &ignored, 1) < 0) _exit(1);
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char c = 0;
    ok_ = read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~TosserLock() { release(); }
  bool ok() const { return ok_; }
  void release() {
    if (release_[1] >= 0) close(release_[1]);
    release_[1] = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool ok_ = false;
};

TEST(SquishLockTest, TosserHoldingTheLockThroughAllRetriesGives5AndNothingIsWritten) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  ASSERT_EQ(testing::post_squish(stem, testing::SquishPost{}), 0);
  const SquishFiles before = testing::read_squish_files(stem);
  TosserLock lock(stem + ".sqd");
  ASSERT_TRUE(lock.ok());
  testing::ScopedRetries retries(3, 1);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  testing::compose_posted(base, testing::SquishPost{});
  EXPECT_EQ(base.save_message(), kSquishLockFailed);
  EXPECT_EQ(testing::read_squish_files(stem), before);
  // Once the tosser lets go, the message that waited is stored.
  lock.release();
  EXPECT_EQ(base.save_message(), 0);
  EXPECT_EQ(testing::stored_squish_header(testing::read_squish_files(stem)).num_msg, 2u);
}

// The header is read afresh under the lock: another writer's messages between this
// base's opening and its save are kept, and the new one goes after them.
TEST(SquishLockTest, SaveCountsOnFromWhatOthersStoredSinceTheOpening) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  testing::SquishPost other;
  other.subject = "Other";
  ASSERT_EQ(testing::post_squish(stem, other), 0);
  ASSERT_EQ(testing::post_squish(stem, other), 0);
  testing::SquishPost mine;
  mine.subject = "Mine";
  testing::compose_posted(base, mine);
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.get_message_number(), 3u);
  const std::vector<std::string> all = testing::read_all_messages(stem);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].substr(0, 5), "Mine|");
}

TEST(SquishConcurrencyTest, WritersInSeveralProcessesStoreEveryMessageOnce) {
  constexpr int kProcesses = 6;
  constexpr int kMessages = 40;
  TempDir dir;
  const std::string stem = dir.file("busy");
  testing::make_squish_base(stem);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      retry_count = 20000;
      retry_delay_ms = 1;
      int failures = 0;
      SquishBase base;
      base.set_base_path(stem);
      if (base.open_base() != 0) _exit(2);
      for (int m = 0; m < kMessages; ++m) {
        testing::SquishPost post;
        post.subject = std::to_string(p) + "-" + std::to_string(m);
        post.lines = {std::string(static_cast<size_t>(m * 37 % 300), 'x')};
        testing::compose_posted(base, post);
        failures += base.save_message() != 0;
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const SquishFiles f = testing::read_squish_files(stem);
  const SquishBaseHeader h = testing::stored_squish_header(f);
  constexpr uint32_t kTotal = kProcesses * kMessages;
  EXPECT_EQ(h.num_msg, kTotal);
  EXPECT_EQ(h.uid, kTotal + 1);
  EXPECT_EQ(h.end_frame, f.sqd.size());
  const auto index = testing::stored_squish_index(f);
  ASSERT_EQ(index.size(), kTotal);
  // The frames back to back, each linked to both neighbours, in the index's order.
  std::set<std::string> seen;
  uint32_t expected_offset = 256;
  uint32_t previous = 0;
  for (uint32_t i = 0; i < kTotal; ++i) {
    SCOPED_TRACE(i);
    testing::StoredFrame frame;
    ASSERT_EQ(index[i].frame_offset, expected_offset);
    ASSERT_TRUE(testing::stored_frame(f, index[i].frame_offset, frame));
    EXPECT_EQ(index[i].uid, i + 1);
    EXPECT_EQ(frame.header.uid, i + 1);
    EXPECT_EQ(frame.frame.prev_frame, previous);
    EXPECT_EQ(frame.frame.next_frame,
              i + 1 < kTotal ? expected_offset + 28 + frame.frame.frame_length : 0);
    EXPECT_TRUE(seen.insert(frame.header.subject).second) << "twice: " << frame.header.subject;
    previous = expected_offset;
    expected_offset += 28 + frame.frame.frame_length;
  }
  EXPECT_EQ(h.last_frame, previous);
  EXPECT_EQ(seen.size(), kTotal);
}

}  // namespace
}  // namespace quelp
