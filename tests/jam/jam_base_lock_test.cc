// The base lock: byte 0 of the header file, taken once per nesting, waited for while
// another process holds it, and saves from many processes at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "jam/jam_crc.h"
#include "jam_test_util.h"

namespace quelp {
namespace {

using testing::BaseFiles;
using testing::read_base_files;
using testing::TempDir;

// Tries the lock byte from a descriptor of its own: an open-file-description lock
// conflicts with the base's lock even within this process.
class LockProbe {
 public:
  explicit LockProbe(const std::string& path) : fd_(open(path.c_str(), O_RDWR)) {}
  ~LockProbe() { close(fd_); }
  // True when byte 0 could be locked (and is released again at once).
  bool can_lock() {
    if (platform_lock(fd_, 0, 1) != 0) return false;
    platform_unlock(fd_, 0, 1);
    return true;
  }

 private:
  int fd_;
};

// A child process that holds byte 0 of the file for hold_ms or until released.
class LockHolder {
 public:
  // Two pipes tie parent and child together: the child reports over ready once it has the lock,
  // and the parent ends the hold by closing release_. The constructor returns only after the child
  // has reported or died, so a test that sees ok() starts with byte 0 really locked.
  LockHolder(const std::string& path, int hold_ms) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // Without this close the child would keep its own write end open, and the parent's close in
      // wait_done() would never show up as a hangup in poll().
      close(release_[1]);
      const int fd = open(path.c_str(), O_RDWR);
      // The zeroed struct matters: F_OFD_SETLK requires l_pid to be 0.
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0;
      lock.l_len = 1;
      // F_OFD_SETLK does not wait. On failure the child exits without writing its byte, which the
      // parent sees as end of file and ok() == false.
      if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) _exit(1);
      const char c = 'x';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      struct pollfd released {
        release_[0], POLLIN, 0
      };
      // Ends after hold_ms, or earlier on the hangup when the parent closes release_[1]. The exit
      // that follows closes fd and with it drops the lock.
      poll(&released, 1, hold_ms);
      _exit(0);
    }
    // The parent's copy of the write end has to go before the read, or a child that died early
    // would leave the read blocked forever.
    close(ready[1]);
    close(release_[0]);
    char c = 0;
    ok_ = read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~LockHolder() { wait_done(); }
  bool ok() const { return ok_; }
  // Releases the lock at once and waits for the child to end.
  void wait_done() {
    // Both steps reset their member to -1, so a test may call this early and the destructor can
    // call it again without effect.
    if (release_[1] >= 0) {
      close(release_[1]);
      release_[1] = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool ok_ = false;
};

class JamLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stem_ = dir_.file("area");
    testing::make_base(stem_);
    base_.set_base_path(stem_);
    ASSERT_EQ(base_.open_base(), 0);
    base_.set_mail_kind(kMailKindEcho);
  }
  void compose() {
    base_.start_new_message();
    base_.set_to_name("All");
    base_.write_text_line("locked out?");
  }

  TempDir dir_;
  std::string stem_;
  JamBase base_;
};

TEST_F(JamLockTest, SaveWaitsForAnotherProcessToReleaseTheLock) {
  // 200 tries of 10 ms give about 2 s, well over the 300 ms the child holds the lock.
  testing::ScopedRetries retries(200, 10);
  compose();
  LockHolder holder(stem_ + ".jhr", 300);
  ASSERT_TRUE(holder.ok());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(base_.save_message(), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The bound is below 300 ms because the child's hold begins before start is taken here.
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_EQ(testing::stored_index(read_base_files(stem_)).size(), 1u);
}

TEST_F(JamLockTest, LockHeldThroughAllRetriesGives5AndWritesNothing) {
  testing::ScopedRetries retries(5, 10);
  compose();
  const BaseFiles before = read_base_files(stem_);
  // The hold of 3000 ms far outlasts 5 tries of 10 ms, so the save and the lock_base() below both
  // run out of retries.
  LockHolder holder(stem_ + ".jhr", 3000);
  ASSERT_TRUE(holder.ok());
  EXPECT_EQ(base_.save_message(), kJamLockFailed);
  EXPECT_EQ(read_base_files(stem_), before);
  EXPECT_FALSE(base_.lock_base());
  EXPECT_FALSE(base_.unlock_base());  // the failed lock holds nothing
  holder.wait_done();
  // The message is still started: once the lock is free it can be saved.
  EXPECT_EQ(base_.save_message(), 0);
  EXPECT_EQ(testing::stored_index(read_base_files(stem_)).size(), 1u);
}

TEST_F(JamLockTest, NestedLocksTouchTheRegionAndBaseHeaderOnce) {
  LockProbe probe(stem_ + ".jhr");
  ASSERT_TRUE(probe.can_lock());
  ASSERT_TRUE(base_.lock_base());
  EXPECT_FALSE(probe.can_lock());
  ASSERT_TRUE(base_.lock_base());
  // Counting starts after both locks, so it sees only what the unlocks write: none for the inner
  // one, one write to .jhr for the outermost, none for the surplus third.
  testing::WriteCounter writes(".jhr");
  EXPECT_TRUE(base_.unlock_base());
  EXPECT_EQ(writes.count(), 0);
  EXPECT_FALSE(probe.can_lock());
  EXPECT_TRUE(base_.unlock_base());
  EXPECT_EQ(writes.count(), 1);
  EXPECT_TRUE(probe.can_lock());
  EXPECT_FALSE(base_.unlock_base());
  EXPECT_EQ(writes.count(), 1);
}

TEST_F(JamLockTest, UnlockWithoutLockWritesNothing) {
  testing::WriteCounter writes(".jhr");
  EXPECT_FALSE(base_.unlock_base());
  EXPECT_EQ(writes.count(), 0);
}

// Classic POSIX record locks vanish when the process closes any descriptor of the file. This lock
// has to outlive other.close_base() on the same .jhr.
TEST_F(JamLockTest, LockSurvivesAnotherOpenAndCloseOfTheFiles) {
  LockProbe probe(stem_ + ".jhr");
  ASSERT_TRUE(base_.lock_base());
  {
    JamBase other;
    other.set_base_path(stem_);
    ASSERT_EQ(other.open_base(), 0);
    EXPECT_EQ(other.get_last_read(1), 0);
    other.close_base();
  }
  EXPECT_FALSE(probe.can_lock());
  EXPECT_TRUE(base_.unlock_base());
  EXPECT_TRUE(probe.can_lock());
}

// base_ was opened while the base was empty. Its save must pick up the three messages stored since
// by other, or it would number its own message 1 and count wrongly.
TEST_F(JamLockTest, LockRereadsTheBaseHeader) {
  JamBase other;
  other.set_base_path(stem_);
  ASSERT_EQ(other.open_base(), 0);
  other.set_mail_kind(kMailKindEcho);
  for (int i = 0; i < 3; ++i) {
    other.start_new_message();
    other.set_to_name("x");
    ASSERT_EQ(other.save_message(), 0);
  }
  compose();
  ASSERT_EQ(base_.save_message(), 0);
  EXPECT_EQ(base_.get_message_number(), 4);
  EXPECT_EQ(base_.count_messages(), 4);
  EXPECT_EQ(testing::stored_base_header(read_base_files(stem_)).active_msgs, 4u);
}

TEST(JamConcurrencyTest, ManyProcessesSaveIntoOneBase) {
  constexpr int kProcesses = 8;
  constexpr int kMessages = 50;
  TempDir dir;
  const std::string stem = dir.file("busy");
  testing::make_base(stem);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Set in the child only, so the test process keeps its values. About 20 s of patience lets
      // eight writers queue for one lock.
      retry_count = 20000;
      retry_delay_ms = 1;
      int failures = 0;
      // Opened after the fork on purpose: descriptors inherited across fork share one open file
      // description and so would not exclude each other.
      JamBase base;
      base.set_base_path(stem);
      if (base.open_base() != 0) _exit(2);
      base.set_mail_kind(kMailKindEcho);
      for (int m = 0; m < kMessages; ++m) {
        const std::string id = std::to_string(p) + "-" + std::to_string(m);
        base.start_new_message();
        base.set_to_name("User " + id);
        base.write_text_line("Message " + id);
        failures += base.save_message() != 0;
      }
      base.close_base();
      // _exit keeps the child from running the parent's destructors and the rest of the test
      // program; the status carries the result back.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const BaseFiles f = read_base_files(stem);
  const JamBaseHeader b = testing::stored_base_header(f);
  const auto index = testing::stored_index(f);
  ASSERT_EQ(index.size(), static_cast<size_t>(kProcesses * kMessages));
  EXPECT_EQ(f.jdx.size(), index.size() * 8);
  EXPECT_EQ(b.active_msgs, index.size());
  EXPECT_EQ(b.mod_counter, index.size());
  std::set<std::string> seen;
  // The first header follows the 1024-byte base header; each one takes 76 fixed bytes plus its
  // subfields.
  uint32_t expected_offset = 1024;
  for (size_t i = 0; i < index.size(); ++i) {
    SCOPED_TRACE(i);
    testing::StoredMessage m;
    ASSERT_TRUE(testing::stored_message(f, index[i].hdr_offset, m));
    EXPECT_EQ(m.header.msg_num, b.base_msg_num + i);
    EXPECT_EQ(index[i].hdr_offset, expected_offset);  // headers back to back, none lost
    expected_offset += 76 + m.header.subfield_len;
    // Only the recipient was set, so there is one subfield. Dropping "User " (5 characters) from
    // "User 3-17" leaves the id "3-17", which must match the text, and the CRC in the index must
    // match the name.
    ASSERT_EQ(m.subfields.size(), 1u);
    const std::string id = m.subfields[0].data.substr(5);
    EXPECT_EQ(index[i].to_crc, name_crc(m.subfields[0].data));
    EXPECT_EQ(testing::stored_text(f, m.header), "Message " + id + "\r");
    EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
  }
  EXPECT_EQ(seen.size(), index.size());
  // Nothing may follow the last header.
  EXPECT_EQ(f.jhr.size(), expected_offset);
}

}  // namespace
}  // namespace quelp
