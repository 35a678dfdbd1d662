// The listing of a *.MSG directory kept for the run: whatever another process does in the
// directory between two saves, the kept numbers are the ones a fresh listing finds, and
// the save's number the one it would give; where the watch cannot tell, the directory is
// listed again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "msg_dir_test_util.h"
#include "msgdir/msg_dir_listing.h"
#include "support/platform_faults.h"
#include "support/temporary_files.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::PostedMessage;
using testing::TempDir;

// The base directory's text as a base keeps it.
std::string base_text(const std::string& path) {
  return path + "\\";
}

void touch(const std::string& path) {
  testing::write_file(path, "other program's message");
}

// Runs the step in a child process, as another program working in the directory.
void in_other_process(const std::function<void()>& step) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    step();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

int32_t post(const std::string& directory) {
  int32_t number = 0;
  EXPECT_EQ(testing::post_one(directory, PostedMessage{}, &number), 0);
  return number;
}

// The kept numbers are what a listing finds now.
void expect_as_listed(const std::string& directory) {
  const NumbersInUse kept = numbers_in_use(base_text(directory));
  const NumbersInUse listed = list_numbers_in_use(base_text(directory));
  EXPECT_TRUE(kept.used == listed.used) << "numbers in use differ";
  EXPECT_EQ(kept.other_names, listed.other_names);
}

// A run's directory with messages 1 to 5 and a first save (6), which lists and watches it.
class KeptListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_kept_listings();
    for (int n = 1; n <= 5; ++n) touch(dir_.file(std::to_string(n) + ".msg"));
    ASSERT_EQ(post(dir_.path()), 6);
  }
  void TearDown() override {
    reset_platform_faults();
    forget_kept_listings();
  }

  TempDir dir_;
  TempDir elsewhere_;
};

TEST_F(KeptListingTest, ChangesByAnotherProcessGiveTheNumberAFreshListingGives) {
  struct Case {
    const char* what;
    std::function<void(const TempDir& dir, const TempDir& elsewhere)> change;
    int32_t expected;
  };
  const Case cases[] = {
      {"the next number added", [](const TempDir& d, const TempDir&) { touch(d.file("7.msg")); },
       8},
      {"a zero-padded name in capitals",
       [](const TempDir& d, const TempDir&) { touch(d.file("00008.MSG")); }, 9},
      {"a directory under the next number",
       [](const TempDir& d, const TempDir&) { ASSERT_EQ(mkdir(d.file("7.msg").c_str(), 0700), 0); },
       8},
      {"a directory above the next number",
       [](const TempDir& d, const TempDir&) {
         ASSERT_EQ(mkdir(d.file("20.MSG").c_str(), 0700), 0);
       },
       7},
      {"the highest removed",
       [](const TempDir& d, const TempDir&) { ASSERT_EQ(unlink(d.file("6.msg").c_str()), 0); }, 6},
      {"the highest renamed up in another case",
       [](const TempDir& d, const TempDir&) {
         ASSERT_EQ(rename(d.file("6.msg").c_str(), d.file("10.Msg").c_str()), 0);
       },
       11},
      {"a message moved in from elsewhere",
       [](const TempDir& d, const TempDir& e) {
         touch(e.file("x"));
         ASSERT_EQ(rename(e.file("x").c_str(), d.file("12.msg").c_str()), 0);
       },
       13},
      {"a message renamed over the highest",
       [](const TempDir& d, const TempDir&) {
         touch(d.file("new"));
         ASSERT_EQ(rename(d.file("new").c_str(), d.file("6.msg").c_str()), 0);
       },
       7},
      {"a link to a message",
       [](const TempDir& d, const TempDir&) {
         ASSERT_EQ(symlink(d.file("2.msg").c_str(), d.file("9.msg").c_str()), 0);
       },
       10},
      {"a dangling link above the next number",
       [](const TempDir& d, const TempDir&) {
         ASSERT_EQ(symlink("/nonexistent", d.file("9.msg").c_str()), 0);
       },
       7},
      {"a dangling link under the next number",
       [](const TempDir& d, const TempDir&) {
         ASSERT_EQ(symlink("/nonexistent", d.file("7.MSG").c_str()), 0);
       },
       8},
      {"a FIFO under the next number",
       [](const TempDir& d, const TempDir&) {
         ASSERT_EQ(mkfifo(d.file("7.msg").c_str(), 0600), 0);
       },
       8},
      {"a hard link of a message",
       [](const TempDir& d, const TempDir&) {
         ASSERT_EQ(link(d.file("3.msg").c_str(), d.file("14.msg").c_str()), 0);
       },
       15},
      {"a name with two dots", [](const TempDir& d, const TempDir&) { touch(d.file("9.x.msg")); },
       10},
      {"names that are no message's",
       [](const TempDir& d, const TempDir&) {
         for (const char* name : {"40.txt", "msg.41", "42.msg.bak", "x43.msg", "32000.msg"}) {
           touch(d.file(name));
         }
       },
       7},
      {"every message removed",
       [](const TempDir& d, const TempDir&) {
         for (int n = 1; n <= 6; ++n)
           ASSERT_EQ(unlink(d.file(std::to_string(n) + ".msg").c_str()), 0);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    TempDir dir;
    TempDir elsewhere;
    for (int n = 1; n <= 5; ++n) touch(dir.file(std::to_string(n) + ".msg"));
    ASSERT_EQ(post(dir.path()), 6);
    const uint64_t listed_before = directory_listings_read();
    in_other_process([&] { c.change(dir, elsewhere); });
    EXPECT_EQ(post(dir.path()), c.expected);
    EXPECT_EQ(directory_listings_read(), listed_before) << "listed again";
    expect_as_listed(dir.path());
  }
}

// A link's target may change without any change in the directory: it is looked at anew.
TEST_F(KeptListingTest, LinkThatComesToLeadToAMessageCountsFromThen) {
  ASSERT_EQ(symlink(elsewhere_.file("target").c_str(), dir_.file("9.msg").c_str()), 0);
  EXPECT_EQ(post(dir_.path()), 7);
  touch(elsewhere_.file("target"));
  EXPECT_EQ(post(dir_.path()), 10);
  ASSERT_EQ(unlink(elsewhere_.file("target").c_str()), 0);
  ASSERT_EQ(unlink(dir_.file("10.msg").c_str()), 0);
  EXPECT_EQ(post(dir_.path()), 8);
  expect_as_listed(dir_.path());
}

TEST_F(KeptListingTest, SavesWithoutChangesListNothing) {
  const uint64_t listed_before = directory_listings_read();
  for (int32_t expected = 7; expected <= 30; ++expected) EXPECT_EQ(post(dir_.path()), expected);
  EXPECT_EQ(directory_listings_read(), listed_before);
  expect_as_listed(dir_.path());
}

// Where the watch cannot tell, the directory is listed again: a queue that overflowed, a
// file system whose changes are not all seen (network, FUSE), a watch that cannot be set.
TEST_F(KeptListingTest, WatchThatCannotTellListsAgain) {
  for (bool PlatformFaults::*fault :
       {&PlatformFaults::watch_queue_overflows, &PlatformFaults::watch_untrusted,
        &PlatformFaults::watch_refused}) {
    TearDown();
    TempDir dir;
    // A queue overflows once the directory is watched; the others never let it be.
    if (fault != &PlatformFaults::watch_queue_overflows) platform_faults().*fault = true;
    for (int n = 1; n <= 5; ++n) touch(dir.file(std::to_string(n) + ".msg"));
    ASSERT_EQ(post(dir.path()), 6);
    platform_faults().*fault = true;
    in_other_process([&] {
      touch(dir.file("0007.MSG"));
      ASSERT_EQ(unlink(dir.file("3.msg").c_str()), 0);
    });
    const uint64_t listed_before = directory_listings_read();
    EXPECT_EQ(post(dir.path()), 8);
    EXPECT_GT(directory_listings_read(), listed_before);
    expect_as_listed(dir.path());
  }
}

// On a real FUSE mount (skipped where FUSE or bindfs is not available) changes made below
// it, which its watch never reports, count at the next save: it is listed every time.
TEST_F(KeptListingTest, ChangesUnderAFuseMountCountAtTheNextSave) {
  const TempDir target;
  const testing::BindMount mount(elsewhere_.path(), target.path());
  if (!mount.mounted()) GTEST_SKIP() << "no FUSE mount with bindfs here";
  EXPECT_EQ(post(target.path()), 2);
  touch(elsewhere_.file("7.msg"));
  EXPECT_EQ(post(target.path()), 8);
  ASSERT_EQ(unlink(elsewhere_.file("8.msg").c_str()), 0);
  ASSERT_EQ(unlink(elsewhere_.file("7.msg").c_str()), 0);
  EXPECT_EQ(post(target.path()), 3);
  expect_as_listed(target.path());
}

// The directory itself renamed, replaced or given other rights: what the watch saw is of
// another directory, or no longer what a listing finds.
TEST_F(KeptListingTest, DirectoryReplacedOrChangedIsListedAgain) {
  const std::string aside = elsewhere_.file("aside");
  in_other_process([&] {
    ASSERT_EQ(rename(dir_.path().c_str(), aside.c_str()), 0);
    ASSERT_EQ(mkdir(dir_.path().c_str(), 0700), 0);
    touch(dir_.file("40.msg"));
  });
  EXPECT_EQ(post(dir_.path()), 41);
  expect_as_listed(dir_.path());

  // The parent renamed and a new one put in its place: nothing happens to the directory
  // watched, but its path names another one.
  const TempDir parent;
  const std::string inner = parent.file("area");
  ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
  touch(inner + "/9.msg");
  ASSERT_EQ(post(inner), 10);
  in_other_process([&] {
    ASSERT_EQ(rename(parent.path().c_str(), (parent.path() + ".old").c_str()), 0);
    ASSERT_EQ(mkdir(parent.path().c_str(), 0700), 0);
    ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
    touch(inner + "/3.msg");
  });
  EXPECT_EQ(post(inner), 4);
  expect_as_listed(inner);
  testing::run_command("rm -rf '" + parent.path() + ".old'", nullptr);

  const uint64_t listed_before = directory_listings_read();
  ASSERT_EQ(chmod(dir_.path().c_str(), 0750), 0);
  EXPECT_EQ(post(dir_.path()), 42);
  EXPECT_GT(directory_listings_read(), listed_before);
}

// One directory reached by two texts shares one watch; each text's listing stays exact.
TEST_F(KeptListingTest, DirectoryReachedByTwoPathsKeepsBothExact) {
  const std::string other_path = dir_.path() + "/.";
  EXPECT_EQ(post(other_path), 7);
  touch(dir_.file("9.msg"));
  EXPECT_EQ(post(dir_.path()), 10);
  EXPECT_EQ(post(other_path), 11);
  ASSERT_EQ(unlink(dir_.file("11.msg").c_str()), 0);
  EXPECT_EQ(post(dir_.path()), 11);
  expect_as_listed(dir_.path());
  expect_as_listed(other_path);
}

// The first save in a directory removes the program's leftover temporary files among the
// names the kept listing found, without listing the directory a second time; where no
// listing is kept it looks for them itself.
TEST_F(KeptListingTest, LeftoversAreFoundByTheKeptListing) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched);
    TearDown();
    TempDir dir;
    platform_faults().watch_refused = !watched;
    const std::string old_file = dir.file(std::string(kTemporaryPrefix) + "aB3dE5");
    const std::string new_file = dir.file(std::string(kTemporaryPrefix) + "xY7zW9");
    testing::write_file(old_file, "left by a stopped run");
    testing::write_file(new_file, "a save under way");
    const struct timespec two_hours_ago[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, old_file.c_str(), two_hours_ago, 0), 0);
    const uint64_t listed_before = directory_listings_read();
    EXPECT_EQ(post(dir.path()), 2);
    EXPECT_EQ(directory_listings_read(), listed_before + 1);
    EXPECT_FALSE(testing::path_exists(old_file));
    EXPECT_TRUE(testing::path_exists(new_file));
  }
}

// A child process starts its own listing; the parent's, fed by its own queue, still sees
// what the child stored.
TEST_F(KeptListingTest, ForkedProcessKeepsItsOwnListing) {
  in_other_process([&] {
    touch(dir_.file("7.msg"));
    if (post(dir_.path()) != 8 || post(dir_.path()) != 9) _exit(1);
  });
  EXPECT_EQ(post(dir_.path()), 10);
  expect_as_listed(dir_.path());
}

}  // namespace
}  // namespace quelp
