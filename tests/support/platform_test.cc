/*
 * Runs the platform layer against real files, processes and terminals and checks its answers,
 * mostly DOS-style numeric codes where 0 is success. The file tests build their names in a
 * TempDir, then call the layer, often with the wrong case or with backslashes, and look at the
 * result through plain POSIX calls. What needs a second process, another user, another working
 * directory or captured output runs in a forked child, and the parent judges its exit code or
 * text. Faults and clock readings are injected through platform_faults(), state that outlives a
 * single call, so the tests that set it put it back before they end.
 */
#include "support/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "pseudo_terminal.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::run_in_child_capturing;

using testing::path_exists;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Runs `body` in a forked child and gives its exit code (-1 when it did not exit).
int run_in_child(const std::function<int()>& body) {
  // The child inherits a copy of the stdio buffer; without this flush, text pending in the parent
  // could come out twice if the body flushes stdout.
  fflush(stdout);
  const pid_t pid = fork();
  // Leaving by _exit keeps the child from returning into the test and running destructors of
  // objects the parent still uses. Only the low eight bits of the result reach the parent, so a
  // body must return 0 to 255. A gtest failure recorded in the child would be lost with it, which
  // is why bodies return distinct numbers instead.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code; -1 cannot be confused with a body's result, which
  // arrives as 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only the separators change, letter case stays: "/tmp/a" becomes "\tmp\a".
std::string to_dos(const std::string& posix) {
  std::string s = posix;
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

// The mapping is many to one: EMFILE and ENFILE both give 4, and five different errno values share
// 5, so a code alone does not lead back to its errno.
TEST(ErrnoTable, MapsToDosCodes) {
  struct Case {
    int err;
    uint16_t code;
  } cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3}, {EMFILE, 4},  {ENFILE, 4}, {EACCES, 5},
      {EPERM, 5},    {EROFS, 5},   {EISDIR, 5},  {EBADF, 6},  {ENOSPC, 101},
      {EDQUOT, 101}, {EIO, 5},     {EEXIST, 80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_code_from_errno(c.err), c.code) << strerror(c.err);
  }
}

// The order of calls matters. The text for 5 depends on the errno converted last: after EIO it is
// the system's own wording, after EACCES it is the fixed "access denied". A conversion slipped in
// between a failure and its error_text call can therefore change the message.
TEST(ErrnoTable, UnmappedErrnoKeepsItsWordsForTheFatalLine) {
  EXPECT_EQ(dos_code_from_errno(EIO), 5);
  EXPECT_EQ(error_text(5), strerror(EIO));
  EXPECT_EQ(dos_code_from_errno(EACCES), 5);
  EXPECT_EQ(error_text(5), "access denied");
  EXPECT_EQ(error_text(2), "file not found");
  EXPECT_EQ(error_text(33), "lock violation");
}

// Code 2 means that only the last name is missing, 3 that a level above it is missing or is not a
// directory. A failed open leaves the caller's descriptor at the -1 it was given.
TEST(ErrnoTable, MissingFileOrMissingDirectory) {
  TempDir dir;
  int fd = -1;
  EXPECT_EQ(platform_open(dir.file("none.msg"), 2, &fd), 2);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(platform_open(dir.file("nodir/none.msg"), 2, &fd), 3);
  EXPECT_EQ(platform_create(dir.file("nodir/new.msg"), &fd), 3);
  write_file(dir.file("plain"), "x");
  EXPECT_EQ(platform_open(dir.file("plain/below"), 0, &fd), 3);  // ENOTDIR
}

// Holds names that differ only in case, so these tests need a case-sensitive file system; on
// another kind "both" and "BOTH" would be one file and the exact-match cases could not hold.
class NativePath : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir(dir.file("netmail").c_str(), 0777);
    write_file(dir.file("netmail/1.msg"), "one");
    write_file(dir.file("both"), "");
    write_file(dir.file("BOTH"), "");
    write_file(dir.file("Mixed.Txt"), "");
    write_file(dir.file("mixed.txt"), "");
  }
  TempDir dir;
};

TEST_F(NativePath, ResolvesComponentsIgnoringCase) {
  const std::string root = dir.path();
  // Byte order puts upper case before lower: 'B' is 0x42 and 'b' is 0x62, so "Both", which matches
  // neither file exactly, resolves to "BOTH". Each level is resolved by itself: in
  // "\NETMAIL\2.MSG" the directory takes its spelling from the disk and the missing file keeps the
  // caller's.
  struct Case {
    std::string in, out;
  } cases[] = {
      {to_dos(root) + "\\NETMAIL\\1.MSG", root + "/netmail/1.msg"},
      {root + "/NetMail/1.Msg", root + "/netmail/1.msg"},
      {root + "\\netmail/1.msg", root + "/netmail/1.msg"},
      // An exact match wins over a case variant.
      {root + "/BOTH", root + "/BOTH"},
      {root + "/both", root + "/both"},
      // Several case variants, none exact: the first in byte order.
      {root + "/Both", root + "/BOTH"},
      {root + "/MIXED.TXT", root + "/Mixed.Txt"},
      // Missing names keep the caller's spelling, below a missing level too.
      {root + "\\NETMAIL\\2.MSG", root + "/netmail/2.MSG"},
      {root + "\\NEW\\SUB\\X.MSG", root + "/NEW/SUB/X.MSG"},
      // The device name stands for the directory itself.
      {root + "\\NETMAIL\\Nul", root + "/netmail"},
      {root + "\\NETMAIL\\NUL", root + "/netmail"},
      {root + "\\NETMAIL\\", root + "/netmail/"},
      {root + "//netmail", root + "/netmail"},
      {"\\Nul", "/"},
      {"nul", "."},
      // A drive prefix is used as written.
      {"C:\\MAIL\\NETMAIL\\", "C:/MAIL/NETMAIL/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(native_path(c.in), c.out) << c.in;
  }
}

// The path shown to the sysop: as native_path resolves it, but a trailing separator and a
// last component "Nul" stay as written, and relative stays relative.
TEST_F(NativePath, DiskPathIsWhatIsOnDiskAndTheRestAsGiven) {
  const std::string root = dir.path();
  struct Case {
    std::string in, out;
  } cases[] = {
      {to_dos(root) + "\\NETMAIL\\", root + "/netmail/"},
      {to_dos(root) + "\\NETMAIL\\1.MSG", root + "/netmail/1.msg"},
      {root + "/NETMAIL/NEW\\SUB", root + "/netmail/NEW/SUB"},
      {root + "\\NETMAIL\\Nul", root + "/netmail/Nul"},
      {"NUL", "NUL"},
      {"\\Nul", "/Nul"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(disk_path(c.in), c.out) << c.in;
  }
  // With the text as written: the levels that are there as on disk (the one the upper-case
  // text finds, as an open of it does), the missing ones as written.
  struct WrittenCase {
    // `in` is the text used for the lookup and `written` the spelling to show for levels that are
    // missing. For "/NETMAIL/NEW/SUB/" with "/netmail/new/Sub/", netmail exists and is shown as on
    // disk, while "new" and "Sub" come from `written`. "/BOTH" stays "BOTH" although "both" exists
    // too, because the lookup text decides which file is meant.
    std::string in, written, out;
  } written_cases[] = {
      {root + "/NETMAIL/NEW/SUB/", root + "/netmail/new/Sub/", root + "/netmail/new/Sub/"},
      {root + "/NETMAIL/1.MSG", root + "/NetMail/1.Msg", root + "/netmail/1.msg"},
      {root + "/BOTH", root + "/both", root + "/BOTH"},
      {root + "/BOTH/X", root + "/both/x", root + "/BOTH/x"},
      // Not the same levels: the written text is not used.
      {root + "/NETMAIL/NEW", root + "/netmail/new/sub", root + "/netmail/NEW"},
  };
  for (const WrittenCase& c : written_cases) {
    EXPECT_EQ(disk_path(c.in, c.written), c.out) << c.in;
  }
  // Relative text is resolved from the working directory and shown relative.
  EXPECT_EQ(run_in_child([&] {
              // The working directory belongs to the process, so changing it in the child leaves
              // the later tests where they were. The numbers 90 to 93 tell which step failed.
              if (chdir(root.c_str()) != 0) return 90;
              if (disk_path("NetMail\\1.MSG") != "netmail/1.msg") return 91;
              if (disk_path("NETMAIL\\") != "netmail/") return 92;
              if (disk_path("Gone\\1.MSG") != "Gone/1.MSG") return 93;
              return 0;
            }),
            0);
}

TEST_F(NativePath, OpenFindsTheFileFromUpperCaseDosText) {
  int fd = -1;
  ASSERT_EQ(platform_open(to_dos(dir.path()) + "\\NETMAIL\\1.MSG", 0, &fd), 0);
  // The buffer is larger than the three-byte file, so `got` has to report the bytes really read;
  // the string is built from that count and not from a terminator.
  char buf[8] = {};
  uint32_t got = 0;
  EXPECT_EQ(platform_read(fd, buf, sizeof buf, &got), 0);
  EXPECT_EQ(std::string(buf, got), "one");
  EXPECT_EQ(platform_close(fd), 0);
}

// The low bits of the mode choose the access: 0 reads, 1 writes, 2 does both, and 3 is refused
// with 5. Adding 64 leaves the access as it is, so 65 opens for writing only and 66 for both.
TEST(PlatformFiles, OpenModesAndDirectories) {
  TempDir dir;
  write_file(dir.file("f"), "abc");
  int fd = -1;
  ASSERT_EQ(platform_open(dir.file("f"), 0, &fd), 0);
  // Close-on-exec keeps the descriptor from leaking into a program started later.
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
  platform_close(fd);
  ASSERT_EQ(platform_open(dir.file("f"), 64 + 1, &fd), 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_WRONLY);
  platform_close(fd);
  ASSERT_EQ(platform_open(dir.file("f"), 66, &fd), 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
  platform_close(fd);
  EXPECT_EQ(platform_open(dir.file("f"), 3, &fd), 5);
  // A directory is never opened as a file.
  EXPECT_EQ(platform_open(dir.path(), 0, &fd), 5);
  EXPECT_EQ(platform_open(dir.path(), 2, &fd), 5);
}

TEST(PlatformFiles, CreateHonoursTheUmask) {
  TempDir dir;
  // The umask is shared by the whole process, so the old value is put back right after the create,
  // before an assertion can leave the test early.
  const mode_t old = umask(027);
  int fd = -1;
  const uint16_t code = platform_create(dir.file("new"), &fd);
  umask(old);
  ASSERT_EQ(code, 0);
  platform_close(fd);
  struct stat st;
  ASSERT_EQ(stat(dir.file("new").c_str(), &st), 0);
  // 0666 with the bits of 027 cleared is 0640: the owner keeps 6, the group loses 2 and is left
  // with 4, the others are left with 0.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The steps share one file position. Writing 11 bytes leaves it at 11, and seeking to 6 makes the
// read return the five bytes of "world". A seek to 100, past the end, succeeds, and the read there
// gives zero bytes with code 0.
TEST(PlatformFiles, ReadWriteSeekSizeTruncate) {
  TempDir dir;
  int fd = -1;
  ASSERT_EQ(platform_create(dir.file("f"), &fd), 0);
  EXPECT_EQ(platform_write(fd, "hello world", 11), 0);
  int64_t value = 0;
  EXPECT_EQ(platform_tell(fd, &value), 0);
  EXPECT_EQ(value, 11);
  EXPECT_EQ(platform_seek(fd, 6), 0);
  char buf[32] = {};
  uint32_t got = 0;
  EXPECT_EQ(platform_read(fd, buf, sizeof buf, &got), 0);  // the end is no error
  EXPECT_EQ(std::string(buf, got), "world");
  EXPECT_EQ(platform_seek(fd, 100), 0);
  EXPECT_EQ(platform_read(fd, buf, sizeof buf, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(platform_truncate(fd, 5), 0);
  EXPECT_EQ(platform_file_size(fd, &value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(platform_sync(fd), 0);
  EXPECT_EQ(platform_close(fd), 0);
  EXPECT_EQ(read_file(dir.file("f")), "hello");
  // Closing a descriptor a second time answers 6, the code that EBADF maps to.
  EXPECT_EQ(platform_close(fd), 6);
}

TEST(PlatformFiles, WriteFaultHookFailsTheWriteWithoutWriting) {
  TempDir dir;
  int fd = -1;
  ASSERT_EQ(platform_create(dir.file("f"), &fd), 0);
  int seen = -1;
  // The hook receives the descriptor, and its code becomes the result of the write. It captures a
  // local by reference, so it must be removed before this test returns.
  platform_faults().write = [&](int hooked) {
    seen = hooked;
    return uint16_t{101};
  };
  EXPECT_EQ(platform_write(fd, "abc", 3), 101);
  platform_faults().write = nullptr;
  EXPECT_EQ(seen, fd);
  EXPECT_EQ(platform_write(fd, "xy", 2), 0);
  platform_close(fd);
  // Had the failed write put down its bytes, the file would hold "abcxy".
  EXPECT_EQ(read_file(dir.file("f")), "xy");
}

// Opens a new file "f" of the directory for reading and writing, with both its times at
// 1000000000 (September 2001); -1 when that fails.
int open_with_old_times(TempDir& dir) {
  write_file(dir.file("f"), "x");
  // The first entry is the access time, the second the modification time. They are set after the
  // file is written, because writing would move the modification time to now.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  int fd = -1;
  if (utimensat(AT_FDCWD, dir.file("f").c_str(), times, 0) != 0) return -1;
  if (platform_open(dir.file("f"), 2, &fd) != 0) return -1;
  return fd;
}

TEST(PlatformFiles, FileTimeRoundTripLeavesAccessTimeAlone) {
  TempDir dir;
  const int fd = open_with_old_times(dir);
  ASSERT_GE(fd, 0);
  // 2021-06-15 13:45:30, local time.
  const uint32_t packed = ((41u << 9 | 6u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u);
  // The upper half packs year minus 1980, month and day, the lower half hour, minute and seconds
  // divided by two. So 41 is 2021, the last 15 is 30 seconds, and the value is 0x52CF6DAF. An odd
  // second could not come back unchanged, which is why the test uses an even one.
  EXPECT_EQ(platform_set_file_time(fd, packed), 0);
  uint32_t back = 0;
  EXPECT_EQ(platform_get_file_time(fd, &back), 0);
  EXPECT_EQ(back, packed);
  platform_close(fd);

  struct stat st;
  ASSERT_EQ(stat(dir.file("f").c_str(), &st), 0);
  // The file began with both times at 1000000000; setting the modification time must not carry the
  // access time along.
  EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
  struct tm tm;
  localtime_r(&st.st_mtim.tv_sec, &tm);
  EXPECT_EQ(tm.tm_year + 1900, 2021);
  EXPECT_EQ(tm.tm_mon + 1, 6);
  EXPECT_EQ(tm.tm_mday, 15);
  EXPECT_EQ(tm.tm_hour, 13);
  EXPECT_EQ(tm.tm_min, 45);
  EXPECT_EQ(tm.tm_sec, 30);
}

// A time the file system answers with success and does not keep is found by reading it
// back; the directory check tries it on a file of its own and leaves nothing behind, with
// and without unnamed files.
TEST(PlatformFiles, ATimeThatDoesNotHoldIsFound) {
  TempDir dir;
  const int fd = open_with_old_times(dir);
  ASSERT_GE(fd, 0);
  const uint32_t packed = ((41u << 9 | 6u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u);
  // The two faults are tried in turn: times ignored, then also no unnamed files, then only the
  // latter, then neither. The directory check must give the same verdict by either way of making
  // its trial file.
  platform_faults().file_times_ignored = true;
  EXPECT_EQ(platform_set_file_time(fd, packed), kDosNotSupported);
  EXPECT_EQ(error_text(kDosNotSupported), "not supported");
  EXPECT_EQ(platform_check_time_kept(dir.path()), kDosNotSupported);
  platform_faults().unnamed_file_errno = EOPNOTSUPP;
  EXPECT_EQ(platform_check_time_kept(dir.path()), kDosNotSupported);
  platform_faults().file_times_ignored = false;
  EXPECT_EQ(platform_check_time_kept(dir.path()), 0);
  platform_faults().unnamed_file_errno = 0;
  EXPECT_EQ(platform_check_time_kept(dir.path()), 0);
  const uint16_t missing = platform_check_time_kept(dir.file("missing"));
  EXPECT_NE(missing, 0);
  // A directory that cannot be tried gets a different failure code, so a caller can tell "times
  // are not kept" from "could not find out".
  EXPECT_NE(missing, kDosNotSupported) << "cannot tell";
  platform_close(fd);
  struct stat st;
  ASSERT_EQ(stat(dir.file("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "the file tried on is the check's own";
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"f"});
}

TEST(PlatformFiles, TimesBefore1980ClampToTheFirstDosDay) {
  TempDir dir;
  write_file(dir.file("f"), "x");
  // The modification time, the second entry, is two days after the epoch. That is long before 1980
  // in whatever time zone the test runs.
  struct timespec times[2] = {{86400, 0}, {86400 * 2, 0}};  // January 1970
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("f").c_str(), times, 0), 0);
  int fd = -1;
  ASSERT_EQ(platform_open(dir.file("f"), 0, &fd), 0);
  uint32_t packed = 0;
  EXPECT_EQ(platform_get_file_time(fd, &packed), 0);
  // Year 0 (1980), month 1 and day 1 pack to 0x0021 in the upper half, with midnight as zero in
  // the lower.
  EXPECT_EQ(packed, 0x00210000u);  // 1980-01-01 00:00:00
  platform_close(fd);
}

class Locks : public ::testing::Test {
 protected:
  void SetUp() override { write_file(path, "0123456789"); }
  int open_rw() {
    int fd = -1;
    EXPECT_EQ(platform_open(path, 66, &fd), 0);
    return fd;
  }
  TempDir dir;
  // Built from `dir`, so it must stay declared after it: members are initialized in the order of
  // declaration.
  std::string path = dir.file("base.jhr");
};

TEST_F(Locks, HeldRegionExcludesAnotherProcess) {
  const int fd = open_rw();
  ASSERT_EQ(platform_lock(fd, 0, 1), 0);
  auto child_lock = [&](int64_t offset) {
    // The child opens the file itself, since a descriptor inherited through fork shares the
    // parent's open and would not stand for a competitor. The lock's code travels back as the exit
    // code, with 99 kept for a failed open. A lock the child obtains goes away when it exits, so
    // the calls do not disturb one another.
    return run_in_child([&] {
      int own = -1;
      if (platform_open(path, 66, &own) != 0) return 99;
      return static_cast<int>(platform_lock(own, offset, 1));
    });
  };
  EXPECT_EQ(child_lock(0), 33);
  EXPECT_EQ(child_lock(1), 0) << "only the exact region is locked";
  ASSERT_EQ(platform_unlock(fd, 0, 1), 0);
  EXPECT_EQ(child_lock(0), 0);
  platform_close(fd);
}

// Classic POSIX record locks are dropped as soon as the process closes any descriptor of the file.
// The layer must keep the lock here, otherwise an unrelated open and close would silently give the
// region away.
TEST_F(Locks, SurvivesClosingAnotherDescriptorOfTheSameFile) {
  const int fd = open_rw();
  ASSERT_EQ(platform_lock(fd, 0, 1), 0);
  // Somewhere else in the program the same file is opened and closed again.
  const int other = open_rw();
  EXPECT_EQ(platform_close(other), 0);
  EXPECT_EQ(run_in_child([&] {
              int own = -1;
              if (platform_open(path, 66, &own) != 0) return 99;
              return static_cast<int>(platform_lock(own, 0, 1));
            }),
            33);
  platform_close(fd);
}

// A lock belongs to the open that took it, not to the process, so `b` is refused with 33 while `a`
// holds the byte. Locks are not counted: `a` locks twice, and one unlock is enough to let `b` in.
TEST_F(Locks, AnotherOpenOfTheSameFileConflictsInOneProcess) {
  const int a = open_rw();
  const int b = open_rw();
  ASSERT_EQ(platform_lock(a, 0, 1), 0);
  EXPECT_EQ(platform_lock(b, 0, 1), 33);
  EXPECT_EQ(platform_lock(a, 0, 1), 0) << "the holder may lock its own region again";
  EXPECT_EQ(platform_unlock(a, 0, 1), 0);
  EXPECT_EQ(platform_lock(b, 0, 1), 0);
  platform_close(a);
  platform_close(b);
}

// Locking zero bytes succeeds instead of being an error. A closed descriptor gives 6, as it does
// for platform_close.
TEST_F(Locks, EmptyRegionAndClosedDescriptor) {
  const int fd = open_rw();
  EXPECT_EQ(platform_lock(fd, 0, 0), 0);
  platform_close(fd);
  EXPECT_EQ(platform_lock(fd, 0, 1), 6);
}

TEST(PathOperations, DeleteAndMakeDirectory) {
  TempDir dir;
  write_file(dir.file("f"), "x");
  // Deleting and syncing find existing names whatever their case, and making "SUB" fails because
  // "sub" already answers to that name. Deleting a directory is refused with 5, so "sub" is still
  // there for the file written into it below.
  EXPECT_EQ(platform_delete(dir.file("F")), 0);
  EXPECT_FALSE(path_exists(dir.file("f")));
  EXPECT_EQ(platform_delete(dir.file("f")), 2);
  EXPECT_EQ(platform_make_directory(dir.file("sub")), 0);
  EXPECT_NE(platform_make_directory(dir.file("SUB")), 0);
  EXPECT_EQ(platform_make_directory(dir.file("a/b")), 3);
  EXPECT_EQ(platform_delete(dir.file("sub")), 5);
  write_file(dir.file("sub/6.MSG"), "x");
  // Takes the path of the file, not of the directory to be synced.
  EXPECT_EQ(platform_sync_directory_of(dir.file("SUB/6.msg")), 0);
}

TEST(PathOperations, AccessCheckOpensNothing) {
  TempDir dir;
  write_file(dir.file("f"), "x");
  EXPECT_EQ(platform_check_access(dir.file("F"), true), 0);
  EXPECT_EQ(platform_check_access(dir.file("f"), false), 0);
  EXPECT_EQ(platform_check_access(dir.path(), true), 0);
  EXPECT_EQ(platform_check_access(dir.file("g"), true), 2);
  EXPECT_EQ(platform_check_access(dir.file("x/g"), false), 3);
  EXPECT_EQ(platform_check_time_settable(dir.file("f")), 0);
  EXPECT_EQ(platform_check_time_settable(dir.file("g")), 2);
  // What the kernel would refuse to an ordinary user: root's answers differ, so the
  // child takes another user's identity first.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.file("f").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir.file("ro").c_str(), 0555), 0);
  const int refused = run_in_child([&] {
    // The group is changed first, because once the user id is given up the process may no longer
    // change its group. The 0755 set on the directory above lets the new identity reach the names
    // inside it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
    if (platform_check_access(dir.file("f"), false) != 0) return 91;
    if (platform_check_access(dir.file("f"), true) != 5) return 92;
    if (platform_check_access(dir.file("ro"), true) != 5) return 93;
    // Another user's file: its time cannot be set to a given time.
    if (platform_check_time_settable(dir.file("f")) != 5) return 94;
    return 0;
  });
  EXPECT_EQ(refused, 0);
  ASSERT_EQ(chmod(dir.file("ro").c_str(), 0755), 0);
}

TEST(UniqueName, FreshNameLeftUnused) {
  TempDir dir;
  const std::string name = platform_unique_name(dir.path());
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.substr(0, dir.path().size() + 1), dir.path() + "/");
  const std::string generated = name.substr(dir.path().size() + 1);
  EXPECT_EQ(generated.find('.'), std::string::npos) << generated;
  EXPECT_FALSE(path_exists(name));
  EXPECT_TRUE(testing::list_dir(dir.path()).empty());
  // The first name was never created, yet a second call must not offer it again; testing only
  // whether a name exists would not be enough.
  EXPECT_NE(platform_unique_name(dir.path()), name);
  uint16_t refused = 0;
  EXPECT_EQ(platform_unique_name(dir.file("missing"), &refused), "");
  EXPECT_EQ(refused, kDosPathNotFound);
  // `refused` still holds the earlier failure here, so this also shows that a success writes
  // kDosOk over it.
  EXPECT_FALSE(platform_unique_name(dir.path(), &refused).empty());
  EXPECT_EQ(refused, kDosOk);
}

class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir.file("1.msg"), "12345");
    write_file(dir.file("2.MSG"), "");
    write_file(dir.file("3.txt"), "");
    write_file(dir.file("README"), "");
    write_file(dir.file(".sig"), "sig");
    write_file(dir.file("ro.msg"), "");
    ASSERT_EQ(chmod(dir.file("ro.msg").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(dir.file("dir.msg").c_str(), 0777), 0);
    // The FIFO stands for entries that are neither file nor directory; searches report it only
    // when the mask has the system bit.
    ASSERT_EQ(mkfifo(dir.file("pipe.msg").c_str(), 0666), 0);
    ASSERT_EQ(symlink("1.msg", dir.file("link.msg").c_str()), 0);
    // A link whose target does not exist is left out of the results, whatever the mask.
    ASSERT_EQ(symlink("nowhere", dir.file("dangling.msg").c_str()), 0);
  }
  // Keeps the order in which platform_find gives the entries, so comparing with a list checks the
  // sorting as well.
  std::vector<std::string> names(const std::string& pattern, uint8_t mask) {
    std::vector<std::string> out;
    for (const FoundEntry& e : platform_find(dir.file(pattern), mask)) out.push_back(e.name);
    return out;
  }
  TempDir dir;
};

TEST_F(Find, WildcardsAndAttributeClasses) {
  using V = std::vector<std::string>;
  // The mask adds classes to the ordinary files and does not filter those out: with
  // kAttrDirectory, "*.msg" still gives the files, plus "dir.msg". A read-only file needs no bit.
  // "*.*" also matches "README", which has no dot. "NUL" is found without any such file, but only
  // where its directory exists. Results come in byte order, so ".sig" is first and "README"
  // precedes "link.msg".
  struct Case {
    std::string pattern;
    uint8_t mask;
    V expected;
  } cases[] = {
      {"*.MSG", 0, V{"1.msg", "2.MSG", "link.msg", "ro.msg"}},
      {"*.msg", kAttrDirectory, V{"1.msg", "2.MSG", "dir.msg", "link.msg", "ro.msg"}},
      {"*.msg", kAttrSystem, V{"1.msg", "2.MSG", "link.msg", "pipe.msg", "ro.msg"}},
      {"?.MSG", 35, V{"1.msg", "2.MSG"}},
      {"*.*", 0, V{".sig", "1.msg", "2.MSG", "3.txt", "README", "link.msg", "ro.msg"}},
      {"*", 0, V{".sig", "1.msg", "2.MSG", "3.txt", "README", "link.msg", "ro.msg"}},
      {"readme", 35, V{"README"}},
      {"DIR.MSG", 35, V{}},
      {"DIR.MSG", 63, V{"dir.msg"}},
      {"NUL", 0, V{"NUL"}},
      {"missing\\NUL", 0, V{}},
      {"x*", 63, V{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(c.pattern, c.mask), c.expected) << c.pattern << " mask " << int(c.mask);
  }
}

TEST_F(Find, EntryDetails) {
  const auto found = platform_find(dir.file("*.msg"), 0);
  // An assertion, since the indexes below would run past the end of a shorter result. They follow
  // byte order: "1.msg", "2.MSG", "link.msg", "ro.msg".
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "1.msg");
  EXPECT_EQ(found[0].size, 5);
  EXPECT_EQ(found[0].attributes, 0);
  EXPECT_NE(found[0].packed_time, 0u);
  EXPECT_EQ(found[2].name, "link.msg");
  EXPECT_EQ(found[2].size, 5) << "links are followed";
  EXPECT_EQ(found[3].attributes, kAttrReadOnly);
  const auto dirs = platform_find(dir.file("DIR.MSG"), kAttrDirectory);
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_EQ(dirs[0].attributes, kAttrDirectory);
}

TEST_F(Find, AsWrittenTakesWildcardCharactersLiterally) {
  write_file(dir.file("a*.msg"), "");
  using V = std::vector<std::string>;
  // A star matches only a real star, so "A*.MSG" finds "a*.msg" and "*.msg" finds nothing. Case is
  // still ignored and the mask still applies, but "NUL" gets no special treatment, unlike in
  // platform_find.
  struct Case {
    std::string name;
    uint8_t mask;
    V expected;
  } cases[] = {
      {"*.msg", 0, V{}},          {"?.msg", 63, V{}},
      {"A*.MSG", 0, V{"a*.msg"}}, {"readme", 35, V{"README"}},
      {"DIR.MSG", 35, V{}},       {"DIR.MSG", 63, V{"dir.msg"}},
      {"NUL", 63, V{}},           {"nul", 0, V{}},
      {"pipe.msg", 0, V{}},       {"pipe.msg", 4, V{"pipe.msg"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (const FoundEntry& e : platform_find_as_written(dir.file(c.name), c.mask)) {
      found.push_back(e.name);
    }
    EXPECT_EQ(found, c.expected) << c.name << " mask " << int(c.mask);
  }
}

TEST(Clock, HookAnswersInsteadOfTheSystemClock) {
  platform_faults().clock = [] { return ClockReading{1999, 12, 31, 23, 59, 59, 5}; };
  const ClockReading r = platform_clock();
  // Removed before the checks, so the last one reads the system clock again.
  platform_faults().clock = nullptr;
  EXPECT_EQ(r.year, 1999);
  EXPECT_EQ(r.second, 59);
  EXPECT_NE(platform_clock().year, 1999);
}

TEST(Clock, AgreesWithTheLocalTime) {
  const ClockReading r = platform_clock();
  const time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  EXPECT_EQ(r.year, tm.tm_year + 1900);
  EXPECT_GE(r.month, 1);
  EXPECT_LE(r.month, 12);
  EXPECT_LE(r.weekday, 6);
  // Midnight may pass between the two readings; the weekdays are compared only when both fall on
  // the same day.
  if (r.day == tm.tm_mday) {
    EXPECT_EQ(r.weekday, tm.tm_wday);
  }
  EXPECT_NE(platform_random_seed(), platform_random_seed());
}

TEST(Clock, SleepWaitsAtLeastTheTime) {
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  platform_sleep_ms(30);
  clock_gettime(CLOCK_MONOTONIC, &b);
  // The nanosecond difference may be negative, and the seconds make up for it: from 0.990 s to
  // 1.020 s gives 1000 - 970 = 30 ms. The monotonic clock is used because a change of the system
  // time does not move it, and the limit of 29 leaves a little slack.
  const double ms = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
  EXPECT_GE(ms, 29.0);
}

TEST(CurrentDirectory, IsTheProcessWorkingDirectory) {
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(platform_current_directory(), buf);
}

// What a run's console writes; each write is out at once (_exit skips every buffer, so
// what is not written by the time the body ends is lost).
void write_console_lines() {
  // Adds no line end, so this and the next call make up the single line "Quelp 1.04".
  console_write("Quelp ");
  console_line("1.04");
  console_error_line("Error opening msg-base...\a\a");
  console_line("");
  console_error_line("  detail");
}

TEST(Console, LinesEndInLfOnTheirOwnStreamInTheOrderWritten) {
  std::string out, err;
  EXPECT_EQ(run_in_child_capturing(
                [] {
                  write_console_lines();
                  _exit(0);
                },
                &out, &err),
            0);
  // Neither stream is a terminal: the BELs are left out.
  EXPECT_EQ(out, "Quelp 1.04\n\n");
  EXPECT_EQ(err, "Error opening msg-base...\n  detail\n");
  // Both streams into one file: the lines as written, none split or swapped.
  EXPECT_EQ(run_in_child_capturing(
                [] {
                  write_console_lines();
                  _exit(0);
                },
                &out),
            0);
  // The empty line comes from console_line("") and sits between the two error lines. Output held
  // back in a buffer on either stream would show up here in the wrong place.
  EXPECT_EQ(out, "Quelp 1.04\nError opening msg-base...\n\n  detail\n");
}

TEST(Console, BellsOnlyOnATerminal) {
  // Each stream decides for itself: the BELs stay when the error stream is a terminal, even if
  // standard output goes elsewhere, and are dropped when only standard output is a terminal.
  const struct {
    bool output_on_terminal;
    bool errors_on_terminal;
    const char* terminal;
    const char* elsewhere;
  } cases[] = {
      {true, true, "Quelp 1.04\nError opening msg-base...\a\a\n\n  detail\n", ""},
      {false, true, "Error opening msg-base...\a\a\n  detail\n", "Quelp 1.04\n\n"},
      {true, false, "Quelp 1.04\n\n", "Error opening msg-base...\n  detail\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.output_on_terminal) + std::to_string(c.errors_on_terminal));
    const testing::TerminalText text =
        testing::run_on_terminal(write_console_lines, c.output_on_terminal, c.errors_on_terminal);
    // Ends the whole test, so the check of the tools' lines below is skipped as well.
    if (!text.available) GTEST_SKIP() << "no pseudo-terminal on this system";
    EXPECT_EQ(text.terminal, c.terminal);
    EXPECT_EQ(text.elsewhere, c.elsewhere);
  }
  // The sysop tools' lines are written as they are, terminal or not.
  const testing::TerminalText tools = testing::run_on_terminal(
      [] {
        output_line("bell\a");
        error_output_line("quelp: bell\a");
      },
      false, false);
  EXPECT_EQ(tools.elsewhere, "bell\a\nquelp: bell\a\n");
}

TEST(Console, OutOfMemoryEndsWithError203OnStandardError) {
  std::string out, err;
  const int code = run_in_child_capturing(
      [] {
        install_out_of_memory_handler();
        std::new_handler handler = std::get_new_handler();
        // Calls the handler directly instead of using up memory. It has to end the process itself:
        // were it missing or to return, the child would exit with 1 and not 203.
        if (handler != nullptr) handler();
        _exit(1);
      },
      &out, &err);
  EXPECT_EQ(code, 203);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "Fatal error 203 (out of memory)\n");
}

// Only regular files are opened, and the answer comes at once: a FIFO without a writer or
// a reader, a device and a directory are refused, in a child that an alarm ends should an
// open wait; a regular file comes back blocking.
TEST(RegularFiles, OtherKindsAreRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0666), 0);
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0777), 0);
  write_file(dir.file("plain"), "x");
  std::string out;
  const int exit_code = run_in_child_capturing(
      [&] {
        // Opening a FIFO can block until the other end is opened. The alarm's signal would then
        // end the child, and the exit code checked below would not be 0.
        alarm(10);
        struct Case {
          const char* label;
          std::function<uint16_t(int*)> open;
        };
        const std::string fifo = dir.file("fifo");
        const std::string sub = dir.file("sub");
        const std::string plain = dir.file("plain");
        const Case cases[] = {
            {"fifo read", [&](int* fd) { return platform_open(fifo, 0, fd); }},
            {"fifo write", [&](int* fd) { return platform_open(fifo, 1, fd); }},
            {"fifo read-write", [&](int* fd) { return platform_open(fifo, 2, fd); }},
            {"fifo create", [&](int* fd) { return platform_create(fifo, fd); }},
            {"fifo append", [&](int* fd) { return platform_open_append(fifo, fd); }},
            {"zero read", [&](int* fd) { return platform_open("/dev/zero", 0, fd); }},
            {"null append", [&](int* fd) { return platform_open_append("/dev/null", fd); }},
            {"directory read", [&](int* fd) { return platform_open(sub, 0, fd); }},
            {"directory append", [&](int* fd) { return platform_open_append(sub, fd); }},
            {"plain read-write", [&](int* fd) { return platform_open(plain, 2, fd); }},
            {"plain append", [&](int* fd) { return platform_open_append(plain, fd); }},
        };
        for (const Case& c : cases) {
          // Set anew for each case, so the blocking suffix appears only when this open delivered a
          // descriptor.
          int fd = -1;
          const uint16_t code = c.open(&fd);
          std::string line = std::string(c.label) + ": " + std::to_string(code);
          if (fd >= 0) {
            // A non-blocking flag used to keep the open from waiting must not remain on the
            // descriptor handed to the caller.
            line += (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0 ? " non-blocking" : " blocking";
            platform_close(fd);
          }
          printf("%s\n", line.c_str());
        }
        // Standard output is not a terminal here, so the lines may still sit in the buffer and
        // would be lost if the child left by _exit.
        fflush(stdout);
      },
      &out);
  EXPECT_EQ(exit_code, 0);
  // FIFOs and devices answer 40 in each way of opening tried, while a directory keeps the 5 that
  // platform_open gives it elsewhere.
  EXPECT_EQ(out,
            "fifo read: 40\nfifo write: 40\nfifo read-write: 40\nfifo create: 40\n"
            "fifo append: 40\nzero read: 40\nnull append: 40\ndirectory read: 5\n"
            "directory append: 5\nplain read-write: 0 blocking\nplain append: 0 blocking\n");

  EXPECT_EQ(error_text(kDosNotRegularFile), "is not a regular file");
}

}  // namespace
}  // namespace quelp
