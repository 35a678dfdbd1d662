// Saving where the file system lacks unnamed files, rename-without-replace or hard links:
// every way to the number stores the whole message and never replaces a taken number; a
// name swapped by a neighbour while the save runs is never followed nor reported as
// stored; the program's own leftover temporary files are removed at the next save.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "msg_dir_test_util.h"
#include "msgdir/msg_dir_base.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::PostedMessage;
using testing::TempDir;

// What the file system refuses: unnamed files, rename-without-replace, hard links (the
// errno it gives, 0 for a call that works).
struct FileSystem {
  const char* name;
  int unnamed;
  int rename;
  int link;
};

constexpr FileSystem kFileSystems[] = {
    {"unnamed files", 0, 0, 0},
    {"rename without replace", EOPNOTSUPP, 0, 0},
    {"hard links, no rename without replace", EOPNOTSUPP, EINVAL, 0},
    {"hard links, rename without replace not implemented", EISDIR, ENOSYS, 0},
    {"exclusive create only (EPERM)", EOPNOTSUPP, EINVAL, EPERM},
    {"exclusive create only (EOPNOTSUPP)", EOPNOTSUPP, EINVAL, EOPNOTSUPP},
};

constexpr FileSystem kFallbacks[] = {kFileSystems[1], kFileSystems[2], kFileSystems[4]};

// Makes the platform behave as the file system while it lives.
class FaultyFileSystem {
 public:
  explicit FaultyFileSystem(const FileSystem& fs) {
    platform_faults().unnamed_file_errno = fs.unnamed;
    platform_faults().rename_noreplace_errno = fs.rename;
    platform_faults().hard_link_errno = fs.link;
  }
  ~FaultyFileSystem() { reset_platform_faults(); }
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;
};

void start_composed(MsgDirBase& base, const std::string& dir, const std::string& text) {
  base.set_base_path(dir);
  ASSERT_EQ(base.open_base(), 0);
  base.set_mail_kind(kMailKindNetmail);
  base.start_new_message();
  PostedMessage m;
  m.text = text;
  testing::compose_as_poster(base, m);
}

// The stored bytes apart from the two stamps of the save's own time.
std::string without_stamps(std::string bytes) {
  for (size_t offset : {size_t{kDateWrittenOffset}, size_t{kDateArrivedOffset}}) {
    if (bytes.size() >= offset + 4) bytes.replace(offset, 4, 4, '\0');
  }
  return bytes;
}

// A body longer than the message file's buffer, so the file is written in several parts.
std::string long_text() {
  std::string text;
  for (int i = 0; i < 900; ++i) text += "line " + std::to_string(i) + " of a long message\r";
  return text;
}

// The bytes a save on a file system with everything stores.
std::string reference_bytes(const std::string& text) {
  TempDir dir;
  MsgDirBase base;
  start_composed(base, dir.path(), text);
  EXPECT_EQ(base.save_message(), 0);
  return without_stamps(testing::read_file(dir.file("2.msg")));
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string temporary_file_in(const std::string& dir) {
  for (const std::string& name : testing::list_dir(dir)) {
    if (name.rfind(kTemporaryPrefix, 0) == 0) return dir + "/" + name;
  }
  return "";
}

constexpr char kVictimText[] = "the sysop's file";

// A message directory and, outside it, one of the sysop's files that a neighbour would
// like the save to follow a link into.
struct Scene {
  Scene() { testing::write_file(victim, kVictimText); }
  TempDir dir;
  TempDir elsewhere;
  const std::string victim = elsewhere.file("victim");
};

// Every way to the number stores the message byte for byte under the next number, with
// nothing else left in the directory, short texts and ones longer than the buffer alike.
TEST(MsgDirFallback, EveryWayToTheNumberStoresTheWholeMessage) {
  for (const std::string& text : {std::string("Hello there."), long_text()}) {
    const std::string reference = reference_bytes(text);
    for (const FileSystem& fs : kFileSystems) {
      SCOPED_TRACE(fs.name);
      TempDir dir;
      testing::write_file(dir.file("5.msg"), "other program's message");
      const FaultyFileSystem faults(fs);
      MsgDirBase base;
      start_composed(base, dir.path(), text);
      ASSERT_EQ(base.save_message(), 0);
      EXPECT_EQ(base.get_message_number(), 6);
      EXPECT_EQ(testing::list_dir(dir.path()), (std::vector<std::string>{"5.msg", "6.msg"}));
      EXPECT_TRUE(is_regular_file(dir.file("6.msg")));
      EXPECT_EQ(without_stamps(testing::read_file(dir.file("6.msg"))), reference);
      EXPECT_EQ(testing::read_file(dir.file("5.msg")), "other program's message");
    }
  }
}

// A number taken after the directory was numbered (a file, a case variant, a link, a
// directory) is passed over by every way, and what took it is left as it was.
TEST(MsgDirFallback, NumberTakenMeanwhileIsNeverReplacedNorFollowed) {
  enum class Taker { kFile, kCaseVariant, kLink, kDirectory };
  for (const FileSystem& fs : kFileSystems) {
    for (const Taker taker : {Taker::kFile, Taker::kCaseVariant, Taker::kLink, Taker::kDirectory}) {
      SCOPED_TRACE(std::string(fs.name) + ", taker " + std::to_string(static_cast<int>(taker)));
      Scene scene;
      const TempDir& dir = scene.dir;
      const std::string& victim = scene.victim;
      const FaultyFileSystem faults(fs);
      MsgDirBase base;
      start_composed(base, dir.path(), "Hello there.");
      std::string taken = dir.file("2.msg");
      platform_faults().before_link = [&] {
        platform_faults().before_link = nullptr;
        switch (taker) {
          case Taker::kFile:
            testing::write_file(taken, "other program's message");
            break;
          case Taker::kCaseVariant:
            taken = dir.file("2.MSG");
            testing::write_file(taken, "other program's message");
            break;
          case Taker::kLink:
            ASSERT_EQ(symlink(victim.c_str(), taken.c_str()), 0);
            break;
          case Taker::kDirectory:
            ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
            break;
        }
      };
      ASSERT_EQ(base.save_message(), 0);
      EXPECT_EQ(base.get_message_number(), 3);
      EXPECT_EQ(testing::read_file(victim), kVictimText);
      if (taker == Taker::kFile || taker == Taker::kCaseVariant) {
        EXPECT_EQ(testing::read_file(taken), "other program's message");
      }
      if (taker == Taker::kLink) {
        EXPECT_TRUE(is_link(taken));
      }
      EXPECT_TRUE(is_regular_file(dir.file("3.msg")));
      EXPECT_GT(testing::read_file(dir.file("3.msg")).size(), size_t{kHeaderSize});
      EXPECT_EQ(testing::list_dir(dir.path()).size(), 2u);
    }
  }
}

// A neighbour who may write the directory swaps the numbered name after the save claimed
// it: for a link to one of the sysop's files, or for a file of their own. The save says
// the message is not stored, and the sysop's file is neither written nor emptied.
TEST(MsgDirFallback, NameSwappedAfterTheClaimIsNotReportedAsStored) {
  for (const bool to_link : {true, false}) {
    for (const FileSystem& fs : kFallbacks) {
      SCOPED_TRACE(std::string(fs.name) + (to_link ? ", link" : ", other file"));
      Scene scene;
      const TempDir& dir = scene.dir;
      const std::string& victim = scene.victim;
      const FaultyFileSystem faults(fs);
      MsgDirBase base;
      start_composed(base, dir.path(), long_text());
      platform_faults().after_claim = [&](const std::string& name) {
        platform_faults().after_claim = nullptr;
        ASSERT_EQ(unlink(name.c_str()), 0);
        if (to_link) {
          ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
        } else {
          testing::write_file(name, "neighbour's file");
        }
      };
      EXPECT_EQ(base.save_message(), kMsgDirNotStoredAsWritten);
      EXPECT_EQ(base.get_message_number(), 0);
      EXPECT_EQ(testing::read_file(victim), kVictimText);
      EXPECT_EQ(temporary_file_in(dir.path()), "");
      if (to_link) {
        EXPECT_TRUE(is_link(dir.file("2.msg")));
      } else {
        EXPECT_EQ(testing::read_file(dir.file("2.msg")), "neighbour's file");
      }
    }
  }
}

// The neighbour swaps the temporary file's name for a link to one of the sysop's files
// before the number is claimed. The message is written through the descriptor only, so
// the sysop's file is never written; a way that would give the number to the link finds
// it is not the file written and stores nothing, the copying way stores the message from
// the descriptor and leaves the neighbour's link alone.
TEST(MsgDirFallback, TemporaryNameSwappedForALinkIsNeverFollowed) {
  const std::string reference = reference_bytes("Hello there.");
  for (const FileSystem& fs : kFallbacks) {
    SCOPED_TRACE(fs.name);
    Scene scene;
    const TempDir& dir = scene.dir;
    const std::string& victim = scene.victim;
    const FaultyFileSystem faults(fs);
    MsgDirBase base;
    start_composed(base, dir.path(), "Hello there.");
    const std::string temporary = temporary_file_in(dir.path());
    ASSERT_NE(temporary, "");
    platform_faults().before_link = [&] {
      platform_faults().before_link = nullptr;
      ASSERT_EQ(unlink(temporary.c_str()), 0);
      ASSERT_EQ(symlink(victim.c_str(), temporary.c_str()), 0);
    };
    const uint16_t status = base.save_message();
    EXPECT_EQ(testing::read_file(victim), kVictimText);
    if (fs.link == 0) {
      EXPECT_EQ(status, kMsgDirNotStoredAsWritten);
      EXPECT_EQ(base.get_message_number(), 0);
    } else {
      ASSERT_EQ(status, 0);
      EXPECT_TRUE(is_regular_file(dir.file("2.msg")));
      EXPECT_EQ(without_stamps(testing::read_file(dir.file("2.msg"))), reference);
      EXPECT_TRUE(is_link(temporary));
    }
  }
}

// On a real FUSE mount (skipped where FUSE or bindfs is not available) the saves store the
// whole message with the file system's own refusals, and with hard links refused too.
TEST(MsgDirFallback, SavesOnABindfsMountStoreTheWholeMessage) {
  const std::string reference = reference_bytes(long_text());
  TempDir source;
  TempDir target;
  const testing::BindMount mount(source.path(), target.path());
  if (!mount.mounted()) GTEST_SKIP() << "no FUSE mount with bindfs here";
  for (const int link_fault : {0, EPERM}) {
    SCOPED_TRACE(link_fault);
    platform_faults().hard_link_errno = link_fault;
    MsgDirBase base;
    start_composed(base, target.path(), long_text());
    const uint16_t status = base.save_message();
    platform_faults().hard_link_errno = 0;
    ASSERT_EQ(status, 0);
    const std::string name = std::to_string(base.get_message_number()) + ".msg";
    EXPECT_EQ(without_stamps(testing::read_file(target.file(name))), reference);
    EXPECT_EQ(temporary_file_in(target.path()), "");
  }
  EXPECT_EQ(testing::list_dir(source.path()), (std::vector<std::string>{"2.msg", "3.msg"}));
}

void make_old(const std::string& path, time_t age) {
  const struct timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The next save in the directory removes the program's own temporary files left there
// more than an hour ago; newer ones, other names, links and directories stay.
TEST(MsgDirFallback, SaveRemovesLeftoverTemporaryFilesOlderThanAnHour) {
  for (const FileSystem& fs : {kFileSystems[0], kFileSystems[4]}) {
    SCOPED_TRACE(fs.name);
    TempDir dir;
    const std::string prefix = kTemporaryPrefix;
    const std::vector<std::string> old_files = {prefix + "aB3dE5", prefix + "000000"};
    const std::vector<std::string> kept_files = {prefix + "abc",          prefix + "abcdefg",
                                                 prefix + "ab.def",       "quelp-AbCdEf",
                                                 "x" + prefix + "abcdef", "7.msg"};
    for (const std::string& name : old_files) {
      testing::write_file(dir.file(name), "left by a stopped run");
      make_old(dir.file(name), 2 * 3600);
    }
    for (const std::string& name : kept_files) {
      testing::write_file(dir.file(name), "someone else's");
      make_old(dir.file(name), 2 * 3600);
    }
    testing::write_file(dir.file(prefix + "recent"), "a save under way");
    make_old(dir.file(prefix + "recent"), 600);
    ASSERT_EQ(symlink("/nonexistent", dir.file(prefix + "link00").c_str()), 0);
    make_old(dir.file(prefix + "link00"), 2 * 3600);
    ASSERT_EQ(mkdir(dir.file(prefix + "dir000").c_str(), 0700), 0);
    make_old(dir.file(prefix + "dir000"), 2 * 3600);
    // Another user's file of the pattern, where the test may give a file away.
    const bool other_owner = geteuid() == 0;
    if (other_owner) {
      testing::write_file(dir.file(prefix + "nobody"), "another user's");
      ASSERT_EQ(chown(dir.file(prefix + "nobody").c_str(), 65534, 65534), 0);
      make_old(dir.file(prefix + "nobody"), 2 * 3600);
    }

    const FaultyFileSystem faults(fs);
    MsgDirBase base;
    start_composed(base, dir.path(), "Hello there.");
    ASSERT_EQ(base.save_message(), 0);
    std::vector<std::string> expected = kept_files;
    expected.insert(expected.end(),
                    {prefix + "recent", prefix + "link00", prefix + "dir000", "8.msg"});
    if (other_owner) expected.push_back(prefix + "nobody");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing::list_dir(dir.path()), expected);
  }
}

}  // namespace
}  // namespace quelp
