// The keys the configuration knows, by section, in one table: the reader of [General]
// reads its keys from it (a required one missing stops the run) and the check compares key
// lines with it. A new optional key is one more line of the table (and its word in the
// fuzz dictionary, tests/fuzz/configuration.dict).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quelp {

enum class SectionKind { kGeneral, kMessage };

struct KnownKey {
  std::string_view name;
  SectionKind section;
  bool required;  // the run stops when it is missing
  bool repeats;   // one line per value (MSGTEXT); otherwise the first line counts
};

std::span<const KnownKey> known_keys();
// The entry for the key (upper case) in that kind of section; nullptr when unknown.
const KnownKey* find_known_key(std::string_view name, SectionKind section);
// The known key of the section nearest to the word within two edits (insertions,
// deletions, substitutions); empty when none is that near.
std::string nearest_known_key(std::string_view word, SectionKind section);

}  // namespace quelp
