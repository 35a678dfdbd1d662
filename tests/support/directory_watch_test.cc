// Watching a directory: the changes of its names in order, what ends a watch, and entries
// seen as a directory search sees them.
#include "support/directory_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/platform_faults.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using Kind = DirectoryChange::Kind;

// The part of a change that the tests compare. The watch id is left out, since it is known only at
// run time.
struct Seen {
  Kind kind;
  std::string name;
  bool directory;
  bool operator==(const Seen&) const = default;
};

// Takes the waiting changes of all watches and returns those of the given one, in order; those of
// other watches are dropped. What was taken does not come again, so a second call shows only what
// happened since. The check for kAll fails the test if changes were lost on the way.
std::vector<Seen> changes_of(const DirectoryWatch& watch) {
  std::vector<DirectoryChange> changes;
  EXPECT_EQ(take_directory_changes(changes), ChangesTaken::kAll);
  std::vector<Seen> seen;
  for (const DirectoryChange& c : changes) {
    if (c.watch_id == watch.id) seen.push_back(Seen{c.kind, c.name, c.directory});
  }
  return seen;
}

TEST(DirectoryWatch, NamesThatAppearAndGoComeInOrder) {
  TempDir dir;
  DirectoryWatch watch;
  ASSERT_EQ(start_directory_watch(dir.path(), watch), WatchRefusal::kNone);
  testing::write_file(dir.file("a"), "x");
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0700), 0);
  // A rename inside the directory is reported as two changes, the old name gone and then the new
  // one appeared.
  ASSERT_EQ(rename(dir.file("a").c_str(), dir.file("b").c_str()), 0);
  ASSERT_EQ(chmod(dir.file("b").c_str(), 0600), 0);  // passed over
  ASSERT_EQ(unlink(dir.file("b").c_str()), 0);
  EXPECT_EQ(changes_of(watch), (std::vector<Seen>{{Kind::kAppeared, "a", false},
                                                  {Kind::kAppeared, "d", true},
                                                  {Kind::kGone, "a", false},
                                                  {Kind::kAppeared, "b", false},
                                                  {Kind::kGone, "b", false}}));
  EXPECT_TRUE(changes_of(watch).empty());
  EXPECT_TRUE(directory_watch_holds(watch));
  stop_directory_watch(watch);
}

// Both changes concern the watched directory itself, not a name in it. Either way kLost has to
// come first, so that a caller does not go on trusting what it knew of the names. Each round has
// its own parent directory, as the first one moves the area away.
TEST(DirectoryWatch, DirectoryRenamedOrGivenOtherRightsEndsWhatTheWatchCanTell) {
  for (const bool renamed : {true, false}) {
    SCOPED_TRACE(renamed);
    TempDir parent;
    const std::string path = parent.file("area");
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    DirectoryWatch watch;
    ASSERT_EQ(start_directory_watch(path, watch), WatchRefusal::kNone);
    if (renamed) {
      ASSERT_EQ(rename(path.c_str(), parent.file("moved").c_str()), 0);
      // Asked before any change is taken, so the answer has to be right even while the kLost
      // change is still waiting.
      EXPECT_FALSE(directory_watch_holds(watch));
    } else {
      ASSERT_EQ(chmod(path.c_str(), 0750), 0);
    }
    const std::vector<Seen> seen = changes_of(watch);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().kind, Kind::kLost);
    stop_directory_watch(watch);
  }
}

// A link is judged by its target but still marked as a link: "link" is a regular file and a link,
// while "dangling" is only a link. A name that is missing is neither, just like a subdirectory, so
// the two flags cannot tell these apart.
TEST(DirectoryWatch, EntriesAreSeenAsTheDirectorySearchSeesThem) {
  TempDir dir;
  testing::write_file(dir.file("file"), "x");
  ASSERT_EQ(symlink(dir.file("file").c_str(), dir.file("link").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent", dir.file("dangling").c_str()), 0);
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  DirectoryWatch watch;
  ASSERT_EQ(start_directory_watch(dir.path(), watch), WatchRefusal::kNone);
  struct Expected {
    const char* name;
    bool regular_file;
    bool link;
  } expected[] = {
      {"file", true, false}, {"link", true, true},      {"dangling", false, true},
      {"sub", false, false}, {"missing", false, false},
  };
  std::vector<WatchedEntry> listed;
  ASSERT_TRUE(list_watched_directory(
      watch, [](std::string_view name) { return name != "file"; }, listed));
  // The filter turns "file" away, which leaves the two links and the subdirectory.
  EXPECT_EQ(listed.size(), 3u);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const WatchedEntry entry = watched_entry(watch, e.name);
    EXPECT_EQ(entry.regular_file, e.regular_file);
    EXPECT_EQ(entry.link, e.link);
    // The listing and the lookup by name must agree. "file" and "missing" match nothing here, as
    // they are not in the list; the lookup above does not go through the filter.
    for (const WatchedEntry& l : listed) {
      if (l.name == e.name) {
        EXPECT_EQ(l.regular_file, e.regular_file);
      }
    }
  }
  stop_directory_watch(watch);
}

// The faults are shared by the whole process, so each is reset before the next step; otherwise the
// first refusal would hide the second.
TEST(DirectoryWatch, FaultsStandForWhatTheSystemRefuses) {
  TempDir dir;
  DirectoryWatch watch;
  platform_faults().watch_untrusted = true;
  EXPECT_EQ(start_directory_watch(dir.path(), watch), WatchRefusal::kUntrusted);
  reset_platform_faults();
  platform_faults().watch_refused = true;
  EXPECT_EQ(start_directory_watch(dir.path(), watch), WatchRefusal::kNotSet);
  reset_platform_faults();
  // Without a fault set, a directory that does not exist is refused with the same answer as the
  // simulated refusal.
  EXPECT_EQ(start_directory_watch(dir.file("missing"), watch), WatchRefusal::kNotSet);
  ASSERT_EQ(start_directory_watch(dir.path(), watch), WatchRefusal::kNone);
  platform_faults().watch_queue_overflows = true;
  std::vector<DirectoryChange> changes;
  // An overflow is told by the return value, so the caller learns that the list alone is not
  // complete.
  EXPECT_EQ(take_directory_changes(changes), ChangesTaken::kSomeLost);
  reset_platform_faults();
  stop_directory_watch(watch);
}

}  // namespace
}  // namespace quelp
