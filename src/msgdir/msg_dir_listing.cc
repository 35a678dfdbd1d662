// The numbers in use in a *.MSG directory: listed, or kept up to date for the run from
// what the directory's watch reports.
#include "msgdir/msg_dir_listing.h"

#include <memory>
#include <set>
#include <vector>

#include "support/directory_watch.h"
#include "support/platform.h"
#include "support/temporary_files.h"
#include "support/text_format.h"

namespace quelp {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (to_lower_char(a[i]) != to_lower_char(b[i])) return false;
  }
  return true;
}

// The number a name stands for as the directory search for "*.MSG" finds it; 0 for a
// name that is no message's.
int32_t listed_number(std::string_view name) {
  const std::string_view extension = kMessageFileExtension;
  if (name.size() < extension.size() ||
      !same_ignoring_case(name.substr(name.size() - extension.size()), extension)) {
    return 0;
  }
  return message_number_of(name);
}

// A directory's listing kept for the run.
struct KeptListing {
  DirectoryWatch watch;
  // The entries below are the directory's as of the last changes taken; false once the
  // watch lost changes, until it is listed again.
  bool current = false;
  NumbersInUse numbers;
  // Every entry with a message's name, whatever it is (a directory or a dangling link
  // counts for no number but takes its name), by number and name.
  std::map<int32_t, std::map<std::string, WatchedEntry>> entries;
  // The message names that are symbolic links, counted or not.
  std::set<std::string> links;
  // Names the run stored under whose appearance is still to be taken.
  std::multiset<std::string> own;
  // The program's temporary files the last full listing found.
  std::vector<std::string> temporaries;
};

// By the base directory's text, and by watch (one directory may be reached by two texts).
std::map<std::string, std::shared_ptr<KeptListing>, std::less<>> by_path;
std::map<int, std::shared_ptr<KeptListing>> by_watch;
uint64_t listings_read = 0;

// Notes what is now under the name (nothing when `entry` is null), and what that makes
// of its number.
void set_entry(KeptListing& kept, const std::string& name, const WatchedEntry* entry) {
  const int32_t number = listed_number(name);
  if (number == 0) return;
  if (entry != nullptr && entry->link) {
    kept.links.insert(name);
  } else {
    kept.links.erase(name);
  }
  std::map<std::string, WatchedEntry>& names = kept.entries[number];
  if (entry != nullptr) {
    names[name] = *entry;
  } else {
    names.erase(name);
  }
  kept.numbers.other_names.erase(number);
  // Where "<n>.msg" counts in some case, that is the file of the number; otherwise the
  // first other name that counts, in byte order.
  const std::string plain = message_file_name(number);
  const std::string* other = nullptr;
  bool counted = false;
  for (const auto& [known, what] : names) {
    if (!what.regular_file) continue;
    if (same_ignoring_case(known, plain)) {
      other = nullptr;
      counted = true;
      break;
    }
    if (other == nullptr) other = &known;
    counted = true;
  }
  kept.numbers.mark(number, counted);
  if (other != nullptr) kept.numbers.other_names.emplace(number, *other);
  if (names.empty()) kept.entries.erase(number);
}

bool relist(KeptListing& kept) {
  kept.entries.clear();
  kept.links.clear();
  kept.own.clear();
  kept.numbers = NumbersInUse{};
  kept.temporaries.clear();
  std::vector<WatchedEntry> entries;
  ++listings_read;
  const auto wanted = [](std::string_view name) {
    return listed_number(name) != 0 || is_temporary_name(name);
  };
  if (!list_watched_directory(kept.watch, wanted, entries)) return false;
  for (const WatchedEntry& entry : entries) {
    if (listed_number(entry.name) != 0) {
      set_entry(kept, entry.name, &entry);
    } else {
      kept.temporaries.push_back(entry.name);
    }
  }
  kept.current = true;
  return true;
}

// Takes its own reference: the one passed may be an entry of the maps it erases.
void drop(std::shared_ptr<KeptListing> kept) {
  stop_directory_watch(kept->watch);
  const auto watched = by_watch.find(kept->watch.id);
  if (watched != by_watch.end() && watched->second == kept) by_watch.erase(watched);
  std::erase_if(by_path, [&](const auto& entry) { return entry.second == kept; });
}

void apply(KeptListing& kept, const DirectoryChange& change) {
  if (listed_number(change.name) == 0) return;
  if (change.kind == DirectoryChange::Kind::kGone) {
    set_entry(kept, change.name, nullptr);
    return;
  }
  WatchedEntry entry;
  const auto own = kept.own.find(change.name);
  if (change.directory) {
    entry.name = change.name;
  } else if (own != kept.own.end()) {
    // The first appearance of a name the run stored under is that message.
    kept.own.erase(own);
    entry.name = change.name;
    entry.regular_file = true;
  } else {
    entry = watched_entry(kept.watch, change.name);
  }
  set_entry(kept, change.name, &entry);
}

// Brings every kept listing up to what its watch reported since the last time.
void take_changes() {
  if (by_watch.empty() && by_path.empty()) return;
  std::vector<DirectoryChange> changes;
  const ChangesTaken taken = take_directory_changes(changes);
  if (taken == ChangesTaken::kWatchesEnded) {
    by_path.clear();
    by_watch.clear();
    return;
  }
  for (const DirectoryChange& change : changes) {
    const auto watched = by_watch.find(change.watch_id);
    if (watched == by_watch.end()) continue;
    if (change.kind == DirectoryChange::Kind::kLost) {
      drop(watched->second);
    } else if (watched->second->current) {
      apply(*watched->second, change);
    }
  }
  if (taken == ChangesTaken::kSomeLost) {
    for (auto& [id, kept] : by_watch) kept->current = false;
  }
}

// The kept listing of the directory, watched and current; null where it cannot be kept.
std::shared_ptr<KeptListing> kept_listing(std::string_view base_directory) {
  const auto known = by_path.find(base_directory);
  if (known != by_path.end()) {
    const std::shared_ptr<KeptListing> kept = known->second;
    if (directory_watch_holds(kept->watch)) return kept;
    drop(kept);
  }
  DirectoryWatch watch;
  if (start_directory_watch(base_directory, watch) != WatchRefusal::kNone) return nullptr;
  // The same directory reached by another text has the same watch, and its listing.
  const auto shared = by_watch.find(watch.id);
  if (shared != by_watch.end() && (shared->second->watch.inode != watch.inode ||
                                   shared->second->watch.device != watch.device)) {
    drop(shared->second);
  }
  std::shared_ptr<KeptListing>& kept = by_watch[watch.id];
  if (kept == nullptr) {
    kept = std::make_shared<KeptListing>();
    kept->watch = watch;
  }
  by_path.emplace(std::string(base_directory), kept);
  return kept;
}

}  // namespace

bool NumbersInUse::is_used(int32_t number) const {
  if (number < kLowestMessageNumber || number > kHighestMessageNumber) return false;
  return (used[static_cast<size_t>(number / 8)] & (1u << (number % 8))) != 0;
}

void NumbersInUse::mark(int32_t number, bool in_use) {
  if (number < kLowestMessageNumber || number > kHighestMessageNumber) return;
  uint8_t& byte = used[static_cast<size_t>(number / 8)];
  const uint8_t bit = static_cast<uint8_t>(1u << (number % 8));
  byte = in_use ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

NumbersInUse list_numbers_in_use(std::string_view base_directory) {
  NumbersInUse numbers;
  std::vector<int32_t> plain_numbers;
  ++listings_read;
  for (const FoundEntry& entry : platform_find_names(
           std::string(base_directory) + kMessageFilePattern, kAttrReadOnly | kAttrArchive)) {
    const int32_t number = message_number_of(entry.name);
    if (number == 0) continue;
    numbers.mark(number, true);
    if (same_ignoring_case(entry.name, message_file_name(number))) {
      plain_numbers.push_back(number);
      continue;
    }
    // Of several other names for one number the first in byte order counts.
    const auto [known, added] = numbers.other_names.emplace(number, entry.name);
    if (!added && entry.name < known->second) known->second = entry.name;
  }
  // Where "<n>.msg" exists too, that is the file of the number.
  for (int32_t number : plain_numbers) numbers.other_names.erase(number);
  return numbers;
}

NumbersInUse numbers_in_use(std::string_view base_directory) {
  take_changes();
  const std::shared_ptr<KeptListing> kept = kept_listing(base_directory);
  if (kept == nullptr) return list_numbers_in_use(base_directory);
  if (!kept->current) {
    if (!relist(*kept)) {
      drop(kept);
      return list_numbers_in_use(base_directory);
    }
  } else {
    // What a link leads to may have changed without any change in the directory.
    for (const std::string& link :
         std::vector<std::string>(kept->links.begin(), kept->links.end())) {
      const WatchedEntry entry = watched_entry(kept->watch, link);
      set_entry(*kept, link, &entry);
    }
  }
  return kept->numbers;
}

NameKnown message_name_known(std::string_view base_directory, int32_t number) {
  take_changes();
  const auto known = by_path.find(base_directory);
  if (known == by_path.end() || !known->second->current) return NameKnown::kUnknown;
  const std::shared_ptr<KeptListing> kept = known->second;
  if (!directory_watch_holds(kept->watch)) {
    drop(kept);
    return NameKnown::kUnknown;
  }
  const auto entries = kept->entries.find(number);
  if (entries == kept->entries.end()) return NameKnown::kFree;
  const std::string plain = message_file_name(number);
  for (const auto& [name, entry] : entries->second) {
    if (same_ignoring_case(name, plain)) return NameKnown::kTaken;
  }
  return NameKnown::kFree;
}

void note_own_message(std::string_view base_directory, std::string_view name) {
  const auto known = by_path.find(base_directory);
  if (known != by_path.end() && known->second->current) known->second->own.emplace(name);
}

bool temporaries_listed(std::string_view base_directory, std::vector<std::string>& names) {
  const auto known = by_path.find(base_directory);
  if (known == by_path.end() || !known->second->current) return false;
  names = known->second->temporaries;
  return true;
}

void forget_kept_listings() {
  while (!by_path.empty()) drop(by_path.begin()->second);
  for (auto& [id, kept] : by_watch) stop_directory_watch(kept->watch);
  by_watch.clear();
}

uint64_t directory_listings_read() {
  return listings_read;
}

}  // namespace quelp
