// The numbers in use in a *.MSG directory, as a listing of it finds them, and the listing
// kept for the run: the first look at a directory watches it and lists it, later looks
// take only what changed since.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "msgdir/stored_message.h"

namespace quelp {

// One bit per message number: number n is bit n % 8 of byte n / 8.
inline constexpr size_t kUsedNumbersBytes = 4001;
static_assert(kHighestMessageNumber / 8 < static_cast<int32_t>(kUsedNumbersBytes));

struct NumbersInUse {
  std::array<uint8_t, kUsedNumbersBytes> used{};
  // The numbers whose file is stored under a name other than "<n>.msg" in some letter case
  // (a zero-padded "0013.msg", say), with that name: of several, the first in byte order.
  std::map<int32_t, std::string> other_names;

  bool is_used(int32_t number) const;
  void mark(int32_t number, bool used);
  bool operator==(const NumbersInUse&) const = default;
};

// What a listing of the directory finds now: every entry "<digits>.msg" (the extension in
// any letter case) with a number in range that is a regular file or a link to one.
NumbersInUse list_numbers_in_use(std::string_view base_directory);

// The same answer from the listing kept for the run. The first look at a directory watches
// it, then lists it; a later one takes the names that appeared and went since (and looks
// again at the names that are links). The directory is listed again whenever the watch
// cannot tell: no watch could be set, the queue overflowed, the directory itself was
// removed, renamed, replaced or had its rights changed. On a network or FUSE file system,
// where changes made elsewhere are never reported, it is listed every time.
NumbersInUse numbers_in_use(std::string_view base_directory);

// What the kept listing knows, brought up to now, of the name "<n>.msg" in every letter
// case, asked right before the name is claimed: nothing (no current listing is kept),
// free, or taken by an entry of any kind.
enum class NameKnown { kUnknown, kFree, kTaken };
NameKnown message_name_known(std::string_view base_directory, int32_t number);

// Tells the kept listing that the run itself stored a message under the name, so that the
// name's appearance needs no look at the entry.
void note_own_message(std::string_view base_directory, std::string_view name);

// The names of the program's temporary files (platform_unique_name's pattern) that the
// kept listing's last full listing of the directory found, so that its leftovers can be
// looked for without listing it again; false when no listing of it is kept.
bool temporaries_listed(std::string_view base_directory, std::vector<std::string>& names);

// Forgets every kept listing and ends the watches.
void forget_kept_listings();

// How many times this run has listed a *.MSG directory whole.
uint64_t directory_listings_read();

}  // namespace quelp
