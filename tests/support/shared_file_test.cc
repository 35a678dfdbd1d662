/*
 * Exercises DOS-style shared file access on real files in a temporary directory, from single
 * opens, reads and locks to helpers that take a file name. A typical test prepares a file with
 * write_file, acts on it through a DiskFile and compares the bytes on disk with read_file. The
 * globals retry_count and retry_delay_ms and the hooks in platform_faults() are shared by the
 * whole process, so the fixture puts them back after each test. RegionLock builds on that fixture
 * and forks child processes, because a lock has to be seen from outside the process that holds it.
 */
#include "support/shared_file.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::list_dir;
using testing::path_exists;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// The nanosecond difference may be negative and still gives the right sum: from 1.9 s to 3.1 s it
// is 2 + (-0.8) = 1.2. The start must come from monotonic_now, as both readings need the same
// clock.
double seconds_since(const struct timespec& start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) +
         static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

struct timespec monotonic_now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

// Changes the separators only; letter case stays and no drive is added, so "/tmp/a" becomes
// "\tmp\a".
std::string to_dos(const std::string& posix) {
  std::string s = posix;
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

// Every test starts from the program's settings and leaves no hooks behind.
class SharedFile : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a lowered retry_count or a fault hook cannot reach the
  // next test. Tests that don't set the two numbers, such as HeldLockWithTheRealSettings, count on
  // exactly these values.
  void TearDown() override {
    retry_count = 150;
    retry_delay_ms = 100;
    reset_platform_faults();
  }
  // A record size of 1 makes positions and counts plain bytes. A failed open is reported but
  // doesn't stop the test, so the caller then gets a DiskFile that isn't open.
  DiskFile open_existing(const std::string& path, uint8_t mode = kOpenReadWriteDenyNone) {
    DiskFile f;
    bind_file_name(f, path);
    EXPECT_EQ(shared_open(f, mode, 1), 0) << path;
    return f;
  }
  TempDir dir;
};

TEST_F(SharedFile, BindTouchesNothing) {
  DiskFile f;
  bind_file_name(f, dir.file("f"));
  EXPECT_EQ(f.path, dir.file("f"));
  EXPECT_FALSE(f.is_open);
  EXPECT_FALSE(path_exists(dir.file("f")));
}

// Were the name cut at some length, the write would create a differently named entry; listing the
// directory shows that, while reading by the same long name might not.
TEST_F(SharedFile, LongPathsNameTheirOwnFile) {
  const std::string base = dir.file("var/spool/ftn/msgbase/echomail/fidonet.general.discussion");
  ASSERT_TRUE(make_path(base));
  const std::string name = base + "/quelp-AbCdEf";
  ASSERT_GT(name.size(), 79u);
  EXPECT_EQ(write_file_start(name, "x", 1), 0);
  EXPECT_EQ(read_file(name), "x");
  EXPECT_EQ(list_dir(base), std::vector<std::string>{"quelp-AbCdEf"});
}

// The code of a failed call goes to its caller and is not kept as a pending error, so the write
// after two failed closes succeeds on the same path.
TEST_F(SharedFile, AFailedStepIsNotCarriedIntoTheNext) {
  DiskFile f;
  bind_file_name(f, dir.file("x"));
  EXPECT_EQ(close_file(f), kDosFileNotOpen);
  EXPECT_EQ(close_file(f), kDosFileNotOpen);
  EXPECT_EQ(write_file_start(dir.file("x"), "y", 1), 0);
  EXPECT_EQ(read_file(dir.file("x")), "y");
}

// The code tells what is missing: 2 for the last part of the path, 3 for a directory on the way. A
// DiskFile whose open failed can be bound to another name at once.
TEST_F(SharedFile, OpenReportsMissingFileAndPath) {
  DiskFile f;
  bind_file_name(f, dir.file("missing.msg"));
  EXPECT_EQ(shared_open(f, kOpenReadWrite, 1), 2);
  EXPECT_FALSE(f.is_open);
  bind_file_name(f, dir.file("nodir/missing.msg"));
  EXPECT_EQ(shared_open(f, kOpenReadWrite, 1), 3);
}

// The file itself is writable, so the refusal must come from the mode given at opening.
TEST_F(SharedFile, OpenUsesTheAccessOfOpenMode) {
  write_file(dir.file("f"), "abc");
  DiskFile f = open_existing(dir.file("f"), kOpenReadDenyNone);
  EXPECT_NE(shared_write(f, "x", 1), 0);
  EXPECT_EQ(close_file(f), 0);
  EXPECT_EQ(read_file(dir.file("f")), "abc");
}

TEST_F(SharedFile, ReadWriteSeekInBytes) {
  write_file(dir.file("f"), "0123456789");
  // The file was created as "f" but is opened as "F" with backslashes, so lookup has to accept
  // both separators and ignore case.
  DiskFile f = open_existing(to_dos(dir.file("F")));
  EXPECT_EQ(seek_file(f, 4), 0);
  char buf[16] = {};
  uint16_t got = 0;
  EXPECT_EQ(shared_read(f, buf, 3, got), 0);
  EXPECT_EQ(std::string(buf, got), "456");
  int64_t at = 0;
  EXPECT_EQ(file_position(f, at), 0);
  EXPECT_EQ(at, 7);
  // From position 7 of ten bytes only three are left. A short read returns 0, and got alone tells
  // how much of the buffer is valid.
  EXPECT_EQ(shared_read(f, buf, 16, got), 0);  // the end is no error
  EXPECT_EQ(std::string(buf, got), "789");
  // Seeking to 12 does not lengthen the file; the write does. Bytes 10 and 11 become zeros and the
  // length is 12 + 2 = 14.
  EXPECT_EQ(seek_file(f, 12), 0);  // beyond the end
  EXPECT_EQ(shared_write(f, "AB", 2), 0);
  int64_t length = 0;
  EXPECT_EQ(file_length(f, length), 0);
  EXPECT_EQ(length, 14);
  EXPECT_EQ(close_file(f), 0);
  EXPECT_EQ(read_file(dir.file("f")), std::string("0123456789\0\0AB", 14));
}

// With a record size of 8, lengths, positions and counts are in whole records, rounded down: 20
// bytes are 2 records. Position 1 is byte 8, where 12 bytes hold one whole record. Writing one
// record at position 3 covers bytes 24 to 31, so the length becomes 4, and truncating at 1 leaves
// 8 bytes.
TEST_F(SharedFile, RecordSizeCountsInRecords) {
  write_file(dir.file("idx"), std::string(20, 'r'));  // two whole records and a part
  DiskFile f;
  bind_file_name(f, dir.file("idx"));
  ASSERT_EQ(shared_open(f, kOpenReadWriteDenyNone, 8), 0);
  int64_t length = 0;
  EXPECT_EQ(file_length(f, length), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(seek_file(f, 1), 0);
  int64_t at = 0;
  EXPECT_EQ(file_position(f, at), 0);
  EXPECT_EQ(at, 1);
  char buf[24] = {};
  uint16_t got = 0;
  EXPECT_EQ(shared_read(f, buf, 3, got), 0);
  EXPECT_EQ(got, 1) << "only one whole record follows position 1";
  EXPECT_EQ(seek_file(f, 3), 0);
  EXPECT_EQ(shared_write(f, "ABCDEFGH", 1), 0);
  EXPECT_EQ(file_length(f, length), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(truncate_file(f, 1), 0);
  EXPECT_EQ(close_file(f), 0);
  EXPECT_EQ(read_file(dir.file("idx")), std::string(8, 'r'));
}

TEST_F(SharedFile, StepsOnAClosedFileGive103) {
  DiskFile f;
  bind_file_name(f, dir.file("f"));
  char buf[4];
  // Starts at a value other than 0, so that a read which leaves got alone would be noticed. Length
  // and position likewise have to turn into -1 on failure.
  uint16_t got = 7;
  EXPECT_EQ(shared_read(f, buf, 4, got), kDosFileNotOpen);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(shared_write(f, "x", 1), kDosFileNotOpen);
  EXPECT_EQ(seek_file(f, 0), kDosFileNotOpen);
  int64_t length = 0;
  EXPECT_EQ(file_length(f, length), kDosFileNotOpen);
  EXPECT_EQ(length, -1);
  int64_t at = 0;
  EXPECT_EQ(file_position(f, at), kDosFileNotOpen);
  EXPECT_EQ(at, -1);
  EXPECT_EQ(truncate_file(f, 0), kDosFileNotOpen);
  EXPECT_EQ(sync_file(f), kDosFileNotOpen);
  EXPECT_EQ(lock_region(f, 0, 1), kDosFileNotOpen);
  EXPECT_EQ(unlock_region(f, 0, 1), kDosFileNotOpen);
}

TEST_F(SharedFile, AccessDeniedIsRepeatedRetryCountTimesWithoutPause) {
  write_file(dir.file("f"), "");
  DiskFile f = open_existing(dir.file("f"));
  int calls = 0;
  // The hook is asked once per attempt, and a code other than 0 makes that attempt fail with it.
  // Counting its calls therefore counts the attempts.
  platform_faults().write = [&](int) {
    ++calls;
    return kDosAccessDenied;
  };
  const struct timespec start = monotonic_now();
  EXPECT_EQ(shared_write(f, "x", 1), kDosAccessDenied);
  EXPECT_EQ(calls, 150);
  // With a pause of retry_delay_ms after each attempt this would take 15 seconds.
  EXPECT_LT(seconds_since(start), 5.0);
  EXPECT_EQ(close_file(f), 0);
}

TEST_F(SharedFile, OnlyAccessDeniedIsRepeated) {
  write_file(dir.file("f"), "");
  DiskFile f = open_existing(dir.file("f"));
  struct Case {
    uint16_t fault;
    int failures;  // attempts that fail before the write goes through
    int calls;
    uint16_t code;
  } cases[] = {
      {kDosAccessDenied, 3, 4, 0},
      {kDosDiskFull, 1, 1, 101},
      {kDosLockViolation, 1, 1, 33},
      {kDosAccessDenied, 10, 5, 5},  // retry_count 5 runs out first
  };
  retry_count = 5;
  for (const Case& c : cases) {
    int calls = 0;
    // Fails the first attempts and then returns 0, which lets the real write through. With 3
    // failures the fourth call succeeds; with 10, retry_count stops it after 5 calls and the last
    // code is returned.
    platform_faults().write = [&](int) { return ++calls <= c.failures ? c.fault : uint16_t{0}; };
    EXPECT_EQ(shared_write(f, "x", 1), c.code) << "fault " << c.fault;
    EXPECT_EQ(calls, c.calls) << "fault " << c.fault;
  }
  // The last hook refers to a calls variable that ended with the loop, so it must be gone before
  // anything can ask it again.
  platform_faults().write = nullptr;
  EXPECT_EQ(close_file(f), 0);
  // Of the four rows only the first gets its write through, so a single "x" shows that failed
  // attempts leave no bytes behind.
  EXPECT_EQ(read_file(dir.file("f")), "x");
}

TEST_F(SharedFile, ReadRetriesToo) {
  write_file(dir.file("f"), "abc");
  DiskFile f = open_existing(dir.file("f"));
  int calls = 0;
  // Two refusals and then a pass make three calls. The data arrives whole from position 0, so
  // failed attempts don't move the position.
  platform_faults().read = [&](int) { return ++calls <= 2 ? kDosAccessDenied : uint16_t{0}; };
  char buf[4] = {};
  uint16_t got = 0;
  EXPECT_EQ(shared_read(f, buf, 3, got), 0);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(std::string(buf, got), "abc");
  EXPECT_EQ(close_file(f), 0);
}

// The file exists, yet with no attempt made the result is access denied, not success; a caller
// can't mistake the unopened file for an open one.
TEST_F(SharedFile, NoAttemptsAtAllWithRetryCountZero) {
  write_file(dir.file("f"), "");
  DiskFile f;
  bind_file_name(f, dir.file("f"));
  retry_count = 0;
  EXPECT_EQ(shared_open(f, kOpenReadWrite, 1), kDosAccessDenied);
  EXPECT_FALSE(f.is_open);
}

TEST_F(SharedFile, SingleSteps) {
  DiskFile f;
  bind_file_name(f, dir.file("new"));
  EXPECT_EQ(create_file(f, 1), 0);
  EXPECT_TRUE(f.is_open);
  EXPECT_EQ(shared_write(f, "data", 4), 0);
  EXPECT_EQ(sync_file(f), 0);
  // The DOS layout has the date in the high word and the time in the low word. Seconds are stored
  // halved, so 29 means 58, and an odd second could not come back unchanged.
  const uint32_t packed = ((30u << 9 | 2u << 5 | 28u) << 16) | (23u << 11 | 59u << 5 | 29u);
  EXPECT_EQ(set_file_time(f, packed), 0);
  uint32_t back = 0;
  EXPECT_EQ(get_file_time(f, back), 0);
  EXPECT_EQ(back, packed);
  EXPECT_EQ(close_file(f), 0);
  // Closing keeps the bound name, so the same DiskFile opens again without another bind_file_name.
  EXPECT_EQ(open_file_once(f, kOpenReadWrite, 1), 0);
  EXPECT_EQ(close_file(f), 0);

  // Erasing ignores case as opening does. The second erase, under the exact name, proves the file
  // is gone and gives 2.
  EXPECT_EQ(erase_file(dir.file("NEW")), 0);
  EXPECT_EQ(erase_file(dir.file("new")), 2);
  EXPECT_EQ(open_file_once(f, kOpenReadWrite, 1), 2);
}

// A second process that tries the lock once and exits with the code.
int lock_from_child(const std::string& path, int32_t offset) {
  // Empties the output buffer before the fork, so the child has no copy of pending text that it
  // could print a second time.
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    // After the fork these are the child's own copies; the parent's settings stay as the test left
    // them.
    retry_count = 1;
    retry_delay_ms = 1;
    DiskFile f;
    bind_file_name(f, path);
    // _exit ends the child here; returning would run the rest of the tests a second time. 99 keeps
    // a failed open apart from the lock codes expected by the tests, 0 and 33.
    if (shared_open(f, kOpenReadWriteDenyNone, 1) != 0) _exit(99);
    _exit(lock_region(f, offset, 1));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1, which equals no expected lock result.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegionLock : public SharedFile {
 protected:
  void SetUp() override {
    SharedFile::SetUp();
    write_file(path, std::string(10, 'h'));
  }
  // The initializer may use dir because the base class, with its members, is constructed before
  // this member.
  std::string path = dir.file("base.jhr");
};

TEST_F(RegionLock, ExcludesASecondProcessUntilUnlocked) {
  DiskFile f = open_existing(path);
  ASSERT_EQ(lock_region(f, 0, 1), 0);
  EXPECT_EQ(lock_from_child(path, 0), 33);
  // Only byte 0 is locked, so byte 1 of the same file is still free. The child's own lock there
  // ends with the child.
  EXPECT_EQ(lock_from_child(path, 1), 0);
  EXPECT_EQ(unlock_region(f, 0, 1), 0);
  EXPECT_EQ(lock_from_child(path, 0), 0);
  EXPECT_EQ(close_file(f), 0);
}

// Classic POSIX record locks are dropped when the process closes any descriptor of the file. Here
// the lock has to belong to one open, so closing the other must leave it in place.
TEST_F(RegionLock, SurvivesClosingAnotherOpenOfTheSameFile) {
  DiskFile holder = open_existing(path);
  ASSERT_EQ(lock_region(holder, 0, 1), 0);
  DiskFile other = open_existing(path);
  EXPECT_EQ(close_file(other), 0);
  EXPECT_EQ(lock_from_child(path, 0), 33);
  EXPECT_EQ(close_file(holder), 0);
  EXPECT_EQ(lock_from_child(path, 0), 0) << "closing the holder releases the lock";
}

// Both opens are in one process and still exclude each other. Five attempts with a 20 ms pause
// after each take at least 100 ms.
TEST_F(RegionLock, HeldLockGives33AfterTheRetries) {
  DiskFile holder = open_existing(path);
  DiskFile waiter = open_existing(path);
  ASSERT_EQ(lock_region(holder, 0, 1), 0);
  retry_count = 5;
  retry_delay_ms = 20;
  const struct timespec start = monotonic_now();
  EXPECT_EQ(lock_region(waiter, 0, 1), 33);
  // A pause follows every refused attempt, the last one included.
  EXPECT_GE(seconds_since(start), 5 * 0.020);
  EXPECT_EQ(close_file(holder), 0);
  EXPECT_EQ(close_file(waiter), 0);
}

TEST_F(RegionLock, WaitsForALockReleasedMeanwhile) {
  fflush(stdout);
  int ready[2];
  // The pipe sets the order: the child sends its byte only once it has the lock, so the parent
  // cannot try first and succeed without waiting.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    DiskFile f;
    bind_file_name(f, path);
    if (shared_open(f, kOpenReadWriteDenyNone, 1) != 0 || lock_region(f, 0, 1) != 0) _exit(1);
    (void)!write(ready[1], "L", 1);
    platform_sleep_ms(300);
    _exit(0);  // the lock goes with the process
  }
  // With the parent's copy of the write end closed, a child that fails early makes the read return
  // 0 instead of blocking for good.
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  DiskFile f = open_existing(path);
  // With the usual 150 attempts this allows about 3 seconds of waiting, well above the 300 ms for
  // which the child holds the lock.
  retry_delay_ms = 20;
  EXPECT_EQ(lock_region(f, 0, 1), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(close_file(f), 0);
}

// The program's own settings: 150 attempts and 15 seconds of pauses.
TEST_F(RegionLock, HeldLockWithTheRealSettings) {
  DiskFile holder = open_existing(path);
  DiskFile waiter = open_existing(path);
  ASSERT_EQ(lock_region(holder, 0, 1), 0);
  const struct timespec start = monotonic_now();
  EXPECT_EQ(lock_region(waiter, 0, 1), 33);
  // The pause after the last refusal is needed to get here: 150 pauses of 100 ms make 15.0
  // seconds, 149 only 14.9.
  EXPECT_GE(seconds_since(start), 15.0);
  EXPECT_EQ(close_file(holder), 0);
  EXPECT_EQ(close_file(waiter), 0);
}

// A plain directory name is not a file, but "Nul" inside a directory exists exactly when that
// directory does, the DOS way to test for one. Under a missing directory or under a file it is not
// found. A pattern counts as existing when a file matches it.
TEST_F(SharedFile, FileExistsFindsFilesNotDirectories) {
  mkdir(dir.file("netmail").c_str(), 0777);
  write_file(dir.file("netmail/1.msg"), "x");
  write_file(dir.file(".sig"), "x");
  mkfifo(dir.file("fifo").c_str(), 0666);
  const std::string root = to_dos(dir.path());
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {root + "\\NETMAIL\\1.MSG", true},
      {dir.file("netmail/1.msg"), true},
      {root + "\\NETMAIL\\2.MSG", false},
      {root + "\\NETMAIL", false},
      {root + "\\NETMAIL\\Nul", true},
      {root + "\\NETMAIL\\NUL", true},
      {root + "\\MISSING\\Nul", false},
      {root + "\\NETMAIL\\1.MSG\\Nul", false},
      {root + "\\.sig", true},
      {root + "\\fifo", false},
      {root + "\\NETMAIL\\*.MSG", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_exists(c.name), c.exists) << c.name;
  }
}

// -1 keeps a missing file apart from an empty one. A size of 0 is no proof of a file, since a
// directory gives 0 as well.
TEST_F(SharedFile, FileSizeByName) {
  write_file(dir.file("lastread"), std::string(12, 'x'));
  mkdir(dir.file("sub").c_str(), 0777);
  EXPECT_EQ(file_size_by_name(dir.file("LASTREAD")), 12);
  EXPECT_EQ(file_size_by_name(dir.file("missing")), -1);
  EXPECT_EQ(file_size_by_name(dir.file("sub")), 0) << "every kind of entry is found";
}

TEST_F(SharedFile, ReadFileAt) {
  write_file(dir.file("f"), "0123456789");
  char buf[8] = {};
  EXPECT_EQ(read_file_at(dir.file("missing"), buf, 4, 0), kReadFileMissing);
  EXPECT_FALSE(path_exists(dir.file("missing")));
  EXPECT_EQ(read_file_at(dir.file("F"), buf, 4, 3), 0);
  EXPECT_EQ(std::string(buf, 4), "3456");
  // Reading at or past the end returns 0 and leaves the buffer alone, so the result doesn't tell
  // whether bytes arrived; callers have to fill the buffer beforehand.
  char untouched[4] = {'-', '-', '-', '-'};
  EXPECT_EQ(read_file_at(dir.file("f"), untouched, 4, 10), 0) << "at the end";
  EXPECT_EQ(read_file_at(dir.file("f"), untouched, 4, 50), 0) << "beyond the end";
  EXPECT_EQ(std::string(untouched, 4), "----");
  platform_faults().read = [](int) { return kDosDiskFull; };
  EXPECT_EQ(read_file_at(dir.file("f"), buf, 4, 0), kDosDiskFull);
}

// A missing file is created and the gap before the offset filled with zeros: offset 5 plus 3 bytes
// makes 8. An existing file is changed in place and keeps its length, and missing directories are
// not created, which gives 3.
TEST_F(SharedFile, WriteFileAt) {
  EXPECT_EQ(write_file_at(dir.file("new"), "abc", 3, 5), 0);
  EXPECT_EQ(read_file(dir.file("new")), std::string("\0\0\0\0\0abc", 8));
  EXPECT_EQ(write_file_at(dir.file("NEW"), "XY", 2, 1), 0);
  EXPECT_EQ(read_file(dir.file("new")), std::string("\0XY\0\0abc", 8));
  EXPECT_EQ(write_file_at(dir.file("nodir/f"), "abc", 3, 0), 3);
  platform_faults().write = [](int) { return kDosDiskFull; };
  EXPECT_EQ(write_file_at(dir.file("new"), "Q", 1, 0), kDosDiskFull);
  platform_faults().write = nullptr;
  EXPECT_EQ(read_file(dir.file("new")), std::string("\0XY\0\0abc", 8));
}

// A count of zero still creates a missing file but never empties an existing one, and data may be
// null then. Writing at the start replaces only as many bytes as are given.
TEST_F(SharedFile, WriteFileStartWithCountZero) {
  EXPECT_EQ(write_file_start(dir.file("empty"), nullptr, 0), 0);
  EXPECT_TRUE(path_exists(dir.file("empty")));
  EXPECT_EQ(read_file(dir.file("empty")), "");
  write_file(dir.file("kept"), "contents");
  EXPECT_EQ(write_file_start(dir.file("kept"), nullptr, 0), 0);
  EXPECT_EQ(read_file(dir.file("kept")), "contents");
  EXPECT_EQ(write_file_start(dir.file("kept"), "C", 1), 0);
  EXPECT_EQ(read_file(dir.file("kept")), "Contents");
}

TEST_F(SharedFile, ExtendFileAppendsZeroBlocks) {
  int writes = 0;
  platform_faults().write = [&](int) {
    ++writes;
    return uint16_t{0};
  };
  // The number is the length to reach, not the amount to add. A file of 30000 bytes is left alone,
  // and one of 5 bytes gets 8000 zeros to reach 8005.
  EXPECT_EQ(extend_file(dir.file("lastread"), 20000), 0);
  EXPECT_EQ(writes, 3) << "8000, 8000 and 4000 bytes";
  EXPECT_EQ(read_file(dir.file("lastread")), std::string(20000, '\0'));

  write_file(dir.file("big"), std::string(30000, 'b'));
  writes = 0;
  EXPECT_EQ(extend_file(dir.file("big"), 20000), 0);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(read_file(dir.file("big")), std::string(30000, 'b'));

  write_file(dir.file("short"), "hello");
  EXPECT_EQ(extend_file(dir.file("short"), 8005), 0);
  EXPECT_EQ(read_file(dir.file("short")), "hello" + std::string(8000, '\0'));

  platform_faults().write = [](int) { return kDosDiskFull; };
  EXPECT_EQ(extend_file(dir.file("full"), 100), kDosDiskFull);
  platform_faults().write = nullptr;
  // The file is created before the first block is written, so a failed extension leaves an empty
  // file behind.
  EXPECT_EQ(read_file(dir.file("full")), "");
}

// The result keeps the caller's spelling of the directory and its kind of separator; a missing
// directory gives an empty string. Nothing is reserved on disk, so the name can be taken before
// the caller uses it.
TEST_F(SharedFile, UniqueFileName) {
  EXPECT_EQ(unique_file_name(dir.file("missing")), "");
  const std::string dos_dir = to_dos(dir.path());
  const std::string name = unique_file_name(dos_dir);
  ASSERT_EQ(name.substr(0, dos_dir.size() + 1), dos_dir + "\\");
  const std::string generated = name.substr(dos_dir.size() + 1);
  EXPECT_FALSE(generated.empty());
  EXPECT_EQ(generated.find_first_of(".\\/"), std::string::npos) << generated;
  EXPECT_FALSE(file_exists(name));
  EXPECT_TRUE(list_dir(dir.path()).empty()) << "no file is left behind";
  EXPECT_EQ(unique_file_name(dos_dir + "\\").substr(0, dos_dir.size() + 1), dos_dir + "\\");
  EXPECT_EQ(unique_file_name(dir.path()).substr(0, dir.path().size() + 1), dir.path() + "/");
}

TEST_F(SharedFile, MakePath) {
  const std::string root = to_dos(dir.path());
  EXPECT_TRUE(make_path(root + "\\MSGS\\ECHO\\LOCAL"));
  EXPECT_TRUE(path_exists(dir.file("MSGS/ECHO/LOCAL")));
  EXPECT_TRUE(make_path(root + "\\msgs\\echo\\local\\")) << "existing, in another case";
  // A single entry shows that the lower-case call went into the existing directories instead of
  // creating a second tree beside them.
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"MSGS"});
  EXPECT_TRUE(make_path(dir.file("posix/style/")));
  EXPECT_TRUE(path_exists(dir.file("posix/style")));
  // A drive prefix is never created itself, so a missing drive stays missing.
  EXPECT_FALSE(make_path(root + "\\Z:\\MAIL"));
  EXPECT_FALSE(path_exists(dir.file("Z:")));
  write_file(dir.file("plain"), "");
  // A plain file where a directory is needed makes the call fail.
  EXPECT_FALSE(make_path(root + "\\plain\\sub"));
}

// A name handed out by unique_file_name is free only until the caller creates it; whatever
// took it meanwhile, a link to another file above all, must not be followed or emptied.
TEST_F(SharedFile, CreateNewFileNeverTakesAnExistingEntry) {
  // Hides the fixture's member of the same name; the paths in this test all lie in this second
  // directory.
  TempDir dir;
  const std::string victim = dir.file("victim.txt");
  write_file(victim, "keep me");
  const std::string link_name = dir.file("planted");
  ASSERT_EQ(symlink(victim.c_str(), link_name.c_str()), 0);
  write_file(dir.file("taken"), "also kept");

  // The link and the ordinary file must be refused alike, with the DiskFile left closed. The
  // victim's unchanged text shows that the link was not followed to empty its target.
  for (const std::string& name : {link_name, dir.file("taken")}) {
    SCOPED_TRACE(name);
    DiskFile file;
    bind_file_name(file, name);
    EXPECT_EQ(create_new_file(file, 1), kDosFileExists);
    EXPECT_FALSE(file.is_open);
  }
  EXPECT_EQ(read_file(victim), "keep me");
  EXPECT_EQ(read_file(dir.file("taken")), "also kept");

  const std::string fresh = unique_file_name(dir.path());
  ASSERT_FALSE(fresh.empty());
  DiskFile file;
  bind_file_name(file, fresh);
  ASSERT_EQ(create_new_file(file, 1), 0);
  ASSERT_EQ(shared_write(file, "abc", 3), 0);
  EXPECT_EQ(close_file(file), 0);
  EXPECT_EQ(file_size_by_name(fresh), 3);
}

}  // namespace
}  // namespace quelp
