// The inotify side of watching directories: one queue for the process, the file systems
// whose changes it cannot all see, and reading a watched directory's entries.
#include "support/directory_watch.h"

#include <dirent.h>
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "support/dos_paths.h"
#include "support/platform_faults.h"

namespace quelp {
namespace {

// Names appearing, disappearing and renamed in the directory, and what happens to the
// directory itself. A change of an entry's rights is reported too and passed over (it does
// not change what a search finds); a change of the directory's own rights is not.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR;

// File systems where a change made by another machine, or by a user-space server, never
// reaches the queue: network and cluster file systems, FUSE (sshfs, bindfs, virtiofs) and
// shared folders of virtual machines.
constexpr std::array<uint32_t, 17> kUnwatchedFileSystems = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x01021997,  // 9P
    0x564C,      // NCP
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
    0x0BD00BD0,  // Lustre
    0x19830326,  // OrangeFS
    0x47504653,  // GPFS
    0x786F4256,  // VirtualBox shared folders
};

int queue = -1;
// Counts the queues opened: a watch belongs to the queue it was set in.
uint64_t queue_generation = 0;
// Set in a child process: the queue it inherited still belongs to its parent.
bool queue_inherited = false;
bool fork_noted = false;

void note_fork_in_child() {
  queue_inherited = true;
}

// Leaves the parent's queue to the parent.
void drop_inherited_queue() {
  if (queue >= 0) ::close(queue);
  queue = -1;
  queue_inherited = false;
}

bool open_queue() {
  if (queue_inherited) drop_inherited_queue();
  if (queue >= 0) return true;
  queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (queue < 0) return false;
  ++queue_generation;
  if (!fork_noted) fork_noted = pthread_atfork(nullptr, nullptr, note_fork_in_child) == 0;
  return true;
}

bool changes_all_seen(uint32_t type) {
  return std::find(kUnwatchedFileSystems.begin(), kUnwatchedFileSystems.end(), type) ==
         kUnwatchedFileSystems.end();
}

std::string entry_path(const DirectoryWatch& watch, std::string_view name) {
  std::string path = watch.native;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// Reads one entry as the directory search does: a link is followed, and what it leads to
// counts.
WatchedEntry look_at(const std::string& path, bool known_link) {
  WatchedEntry entry;
  struct stat st;
  if (!known_link) {
    if (lstat(path.c_str(), &st) != 0) return entry;
    if (!S_ISLNK(st.st_mode)) {
      entry.regular_file = S_ISREG(st.st_mode);
      return entry;
    }
  }
  entry.link = true;
  entry.regular_file = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return entry;
}

// One queued event as a change; false for an event that tells nothing about names (a
// change of an entry's rights).
bool change_of(int wd, uint32_t mask, std::string_view name, DirectoryChange& change) {
  change = DirectoryChange{};
  change.watch_id = wd;
  if (!name.empty() && (mask & IN_IGNORED) == 0) {
    if ((mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
      change.kind = DirectoryChange::Kind::kAppeared;
      change.name = name;
      change.directory = (mask & IN_ISDIR) != 0;
      return true;
    }
    if ((mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
      change.kind = DirectoryChange::Kind::kGone;
      change.name = name;
      return true;
    }
    if ((mask & ~IN_ISDIR) == IN_ATTRIB) return false;
  }
  change.kind = DirectoryChange::Kind::kLost;
  return true;
}

}  // namespace

WatchRefusal start_directory_watch(std::string_view dos_directory, DirectoryWatch& watch) {
  watch = DirectoryWatch{};
  if (platform_faults().watch_refused) return WatchRefusal::kNotSet;
  std::string native = native_path(dos_directory);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // Appended, not assigned: GCC 12 at -O3 reports a false -Wrestrict for the literal.
  if (native.empty()) native.push_back('.');
  struct statfs fs;
  if (statfs(native.c_str(), &fs) != 0) return WatchRefusal::kNotSet;
  if (platform_faults().watch_untrusted || !changes_all_seen(static_cast<uint32_t>(fs.f_type))) {
    return WatchRefusal::kUntrusted;
  }
  if (!open_queue()) return WatchRefusal::kNotSet;
  struct stat before;
  struct stat after;
  if (stat(native.c_str(), &before) != 0 || !S_ISDIR(before.st_mode)) return WatchRefusal::kNotSet;
  const int id = inotify_add_watch(queue, native.c_str(), kWatchedEvents);
  if (id < 0) return WatchRefusal::kNotSet;
  // The watch must be on the directory looked at: one put in its place meanwhile would be
  // watched while the other was listed.
  if (stat(native.c_str(), &after) != 0 || after.st_dev != before.st_dev ||
      after.st_ino != before.st_ino) {
    return WatchRefusal::kNotSet;
  }
  watch.id = id;
  watch.native = native;
  watch.device = static_cast<uint64_t>(after.st_dev);
  watch.inode = static_cast<uint64_t>(after.st_ino);
  watch.generation = queue_generation;
  return WatchRefusal::kNone;
}

void stop_directory_watch(const DirectoryWatch& watch) {
  if (watch.id < 0 || queue < 0 || queue_inherited || watch.generation != queue_generation) return;
  (void)inotify_rm_watch(queue, watch.id);
}

bool directory_watch_holds(const DirectoryWatch& watch) {
  if (watch.id < 0 || queue < 0 || queue_inherited || watch.generation != queue_generation) {
    return false;
  }
  struct stat st;
  return stat(watch.native.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == watch.device &&
         static_cast<uint64_t>(st.st_ino) == watch.inode;
}

ChangesTaken take_directory_changes(std::vector<DirectoryChange>& changes) {
  changes.clear();
  if (queue_inherited) {
    drop_inherited_queue();
    return ChangesTaken::kWatchesEnded;
  }
  if (queue < 0) return ChangesTaken::kAll;
  ChangesTaken taken =
      platform_faults().watch_queue_overflows ? ChangesTaken::kSomeLost : ChangesTaken::kAll;
  alignas(inotify_event) std::array<char, 32768> buffer;
  constexpr size_t kLongestEvent = sizeof(inotify_event) + NAME_MAX + 1;
  for (;;) {
    const ssize_t got = ::read(queue, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;
    if (got <= 0) return ChangesTaken::kSomeLost;  // a queue that cannot be read
    for (size_t at = 0; at + sizeof(inotify_event) <= static_cast<size_t>(got);) {
      inotify_event event;
      std::memcpy(&event, buffer.data() + at, sizeof event);
      const char* name = buffer.data() + at + sizeof event;
      at += sizeof event + event.len;
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        taken = ChangesTaken::kSomeLost;
        continue;
      }
      // The name is padded with NULs to the event's length.
      const std::string_view text(name, strnlen(name, event.len));
      DirectoryChange change;
      if (!change_of(event.wd, event.mask, text, change)) continue;
      changes.push_back(std::move(change));
    }
    // The queue is empty when even the longest event would still have fitted.
    if (buffer.size() - static_cast<size_t>(got) >= kLongestEvent) break;
  }
  return taken;
}

bool list_watched_directory(const DirectoryWatch& watch,
                            const std::function<bool(std::string_view)>& wanted,
                            std::vector<WatchedEntry>& entries) {
  entries.clear();
  DIR* dir = opendir(watch.native.c_str());
  if (dir == nullptr) return false;
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == ".." || !wanted(name)) continue;
    WatchedEntry entry;
    if (e->d_type == DT_REG) {
      entry.regular_file = true;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      entry = look_at(entry_path(watch, name), e->d_type == DT_LNK);
    }
    entry.name = name;
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  return true;
}

WatchedEntry watched_entry(const DirectoryWatch& watch, std::string_view name) {
  WatchedEntry entry = look_at(entry_path(watch, name), false);
  entry.name = name;
  return entry;
}

}  // namespace quelp
