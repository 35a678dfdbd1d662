// Watching directories for names that appear, disappear or are renamed (inotify), so that
// what one listing of a directory found can be kept up to date for the rest of the run
// instead of being read again. One queue serves every watch of the process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quelp {

// A watched directory: the watch's number in the queue, and the directory it was set on.
struct DirectoryWatch {
  int id = -1;
  std::string native;  // the directory's path on disk
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t generation = 0;  // the queue it was set in
};

// Why a directory is not watched.
enum class WatchRefusal {
  kNone,       // watched
  kUntrusted,  // a network or FUSE file system: changes made elsewhere are not seen
  kNotSet,     // the system refused the watch (no queue, too many watches, no directory)
};

// Watches the directory from now on; refused on file systems whose changes made by other
// machines or by a user-space server never reach the queue. A directory watched already
// (under any path) gives the same id.
WatchRefusal start_directory_watch(std::string_view dos_directory, DirectoryWatch& watch);
// Ends the watch; its changes still queued are passed over.
void stop_directory_watch(const DirectoryWatch& watch);
// Whether the watch's path still names the directory the watch was set on (not a
// directory put in its place, nor one mounted over it).
bool directory_watch_holds(const DirectoryWatch& watch);

// One change in a watched directory.
struct DirectoryChange {
  enum class Kind {
    kAppeared,  // the name was created, linked or renamed into the directory
    kGone,      // the name was removed or renamed away
    kLost,      // the watch ended or saw what it cannot tell (the directory itself was
                // removed, renamed, unmounted or had its rights changed): the directory
                // must be listed again and watched afresh
  };
  int watch_id = -1;
  Kind kind = Kind::kLost;
  std::string name;        // the entry's name (empty for kLost)
  bool directory = false;  // kAppeared: the entry is a directory
};

// What taking the changes gave.
enum class ChangesTaken {
  kAll,           // every change since the last taking
  kSomeLost,      // the queue overflowed: every watched directory must be listed again
  kWatchesEnded,  // this process was forked from the one that set the watches (which keep
                  // reporting to that one): every watch must be set afresh
};
// Every change queued since the last call, in the order they happened.
ChangesTaken take_directory_changes(std::vector<DirectoryChange>& changes);

// One entry of a watched directory as a directory search (platform_find_names) makes of
// it: whether it is a regular file, reached through a symbolic link or not.
struct WatchedEntry {
  std::string name;
  bool regular_file = false;
  bool link = false;  // a symbolic link: what it leads to may change without a change here
};
// The entries of the watched directory whose names are wanted; false when it cannot be
// read.
bool list_watched_directory(const DirectoryWatch& watch,
                            const std::function<bool(std::string_view)>& wanted,
                            std::vector<WatchedEntry>& entries);
// One entry looked at now (a missing one is no regular file).
WatchedEntry watched_entry(const DirectoryWatch& watch, std::string_view name);

}  // namespace quelp
