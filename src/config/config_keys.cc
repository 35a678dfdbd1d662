// The table of known keys.
#include "config/config_keys.h"

#include <algorithm>
#include <vector>

namespace quelp {

namespace {

// Holds the table of keys and answers questions about it: whether a section knows a word, which
// key a misspelt word comes closest to, and whether a required key may be left out. Entries are
// matched on name and section together, since CODEPAGE stands in both. Names are stored in
// capitals and compared exactly, so a word in small letters finds nothing.
constexpr SectionKind kGeneral = SectionKind::kGeneral;
constexpr SectionKind kMessage = SectionKind::kMessage;

constexpr KnownKey kKnownKeys[] = {
    {"TMPATH", kGeneral, true, false},         {"TMBBS", kGeneral, true, false},
    {"NUMMSGS", kGeneral, true, false},        {"LOGFILE", kGeneral, false, false},
    {"ECHOTOSSLOG", kGeneral, false, false},   {"TZUTC", kGeneral, false, false},
    {"CHRS", kGeneral, false, false},          {"PID", kGeneral, false, false},
    {"CODEPAGE", kGeneral, false, false},      {"CHARSET", kGeneral, false, false},
    {"SENDDATE", kMessage, false, false},      {"SENDERNAME", kMessage, false, false},
    {"SENDERADDRESS", kMessage, false, false}, {"RECNAME", kMessage, false, false},
    {"RECADDRESS", kMessage, false, false},    {"SUBJECT", kMessage, false, false},
    {"AREA", kMessage, false, false},          {"FLAGS", kMessage, false, false},
    {"ORIGIN", kMessage, false, false},        {"INCLUDE", kMessage, false, false},
    {"MSGTEXT", kMessage, false, true},        {"CODEPAGE", kMessage, false, false},
    {"STRICTEXIT", kGeneral, false, false},    {"AREAS", kGeneral, false, false},
};

size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  // The row starts as the cost of building each prefix of b from an empty a: j insertions.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // One row serves for the whole matrix: the old row[j] is kept before it is overwritten,
      // because the next column needs it as its diagonal. SUBJCT against SUBJECT ends at 1, the
      // missing E.
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::span<const KnownKey> known_keys() {
  return kKnownKeys;
}

bool key_needed(const KnownKey& key, std::string_view areas_value) {
  if (!key.required) return false;
  // Only the two keys that locate the host's list depend on AREAS; another required key, such as
  // NUMMSGS, is needed whatever it says.
  if (key.name != "TMPATH" && key.name != "TMBBS") return true;
  // The format word of AREAS, upper-cased; none or TMBBS reads the host's list.
  while (!areas_value.empty() && (areas_value.front() == ' ' || areas_value.front() == '\t')) {
    areas_value.remove_prefix(1);
  }
  std::string format;
  for (char c : areas_value) {
    if (c == ' ' || c == '\t') break;
    format += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return format.empty() || format == "TMBBS";
}

const KnownKey* find_known_key(std::string_view name, SectionKind section) {
  for (const KnownKey& key : kKnownKeys) {
    if (key.section == section && key.name == name) return &key;
  }
  return nullptr;
}

std::string nearest_known_key(std::string_view word, SectionKind section) {
  constexpr size_t kMostEdits = 2;
  std::string nearest;
  // Starting one above the limit lets distances 0 to 2 win; the strict comparison below keeps the
  // earlier table entry on a tie.
  size_t best = kMostEdits + 1;
  for (const KnownKey& key : kKnownKeys) {
    if (key.section != section) continue;
    const size_t distance = edit_distance(word, key.name);
    if (distance < best) {
      best = distance;
      nearest = key.name;
    }
  }
  return nearest;
}

}  // namespace quelp
