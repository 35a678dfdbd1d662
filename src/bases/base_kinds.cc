// The table of base kinds.
#include "bases/base_kind.h"

#include "jam/jam_base.h"
#include "jam/jam_base_state.h"
#include "jam/jam_files.h"
#include "msgdir/stored_message.h"
#include "squish/squish_base_state.h"
#include "squish/squish_files.h"

namespace quelp {

namespace {

// The rows below fill these fields by position, so a field added or moved here must be moved in
// each row as well.
struct BaseKindRow {
  BaseKind kind;
  std::string_view name;
  std::string_view phrase;
  size_t subject_length;
  bool address_lines_in_text;
  std::string_view file_extension;  // the file a typed path names the base by
  size_t longest_path;              // 0: no limit of the kind's own
};

constexpr BaseKindRow kBaseKinds[] = {
    {BaseKind::kMsgDir, "*.msg directory", "a *.msg base", kSubjectMax, true, "", 0},
    {BaseKind::kJam, "JAM base", "a JAM base", jam_limits::kSubject, false, kJamHeaderExtension,
     kJamBasePathLength},
    {BaseKind::kSquish, "Squish base", "a Squish base", squish_limits::kSubject, true,
     kSquishDataExtension, 0},
};

// The order for the tools is kept apart from the table, so a new kind has to be added here too or
// all_base_kinds will not give it.
constexpr BaseKind kKindOrder[] = {BaseKind::kMsgDir, BaseKind::kJam, BaseKind::kSquish};

// Changes only A to Z, whatever the locale; other bytes of a path compare as they are.
char lower_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  // Equal length is refused as well, so "a.jhr" matches ".jhr" but ".jhr" alone does not: the stem
  // would be empty.
  if (text.size() <= end.size()) return false;
  const std::string_view tail = text.substr(text.size() - end.size());
  for (size_t i = 0; i < end.size(); ++i) {
    if (lower_ascii(tail[i]) != lower_ascii(end[i])) return false;
  }
  return true;
}

// Matches by kind and not by position, so the rows need not follow the enum. A kind without a row
// gets the first one, which keeps the reference valid.
const BaseKindRow& row_of(BaseKind kind) {
  for (const BaseKindRow& row : kBaseKinds) {
    if (row.kind == kind) return row;
  }
  return kBaseKinds[0];
}

}  // namespace

std::string_view base_kind_name(BaseKind kind, bool is_netmail) {
  // Only a directory changes its name for netmail; a netmail area in a JAM base is still called
  // "JAM base".
  if (is_netmail && kind == BaseKind::kMsgDir) return "netmail directory";
  return row_of(kind).name;
}

std::string_view base_kind_phrase(BaseKind kind) {
  return row_of(kind).phrase;
}

size_t kept_subject_length(BaseKind kind) {
  return row_of(kind).subject_length;
}

bool keeps_address_lines_in_text(BaseKind kind) {
  return row_of(kind).address_lines_in_text;
}

std::string_view base_file_extension(BaseKind kind) {
  return row_of(kind).file_extension;
}

size_t longest_base_path(BaseKind kind) {
  return row_of(kind).longest_path;
}

std::span<const BaseKind> all_base_kinds() {
  return kKindOrder;
}

// "ECHO.JHR" gives the JAM kind and the stem "ECHO" in its own case. The stem is a view into path
// and lives no longer than the text behind it; when nothing matches it is left unchanged.
std::optional<BaseKind> kind_named_by_file(std::string_view path, std::string_view* stem) {
  for (const BaseKindRow& row : kBaseKinds) {
    // The empty extension of the directory kind must be skipped: it would match any path that is
    // not empty, and since its row comes first, no JAM or Squish file would be recognised.
    if (row.file_extension.empty() || !ends_with_ignoring_case(path, row.file_extension)) continue;
    if (stem != nullptr) *stem = path.substr(0, path.size() - row.file_extension.size());
    return row.kind;
  }
  return std::nullopt;
}

}  // namespace quelp
