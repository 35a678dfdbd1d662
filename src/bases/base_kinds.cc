// The table of base kinds.
#include "bases/base_kind.h"

#include "jam/jam_base_state.h"
#include "msgdir/stored_message.h"
#include "squish/squish_base_state.h"

namespace quelp {

namespace {

struct BaseKindRow {
  BaseKind kind;
  std::string_view name;
  std::string_view phrase;
  size_t subject_length;
  bool address_lines_in_text;
};

constexpr BaseKindRow kBaseKinds[] = {
    {BaseKind::kMsgDir, "*.msg directory", "a *.msg base", kSubjectMax, true},
    {BaseKind::kJam, "JAM base", "a JAM base", jam_limits::kSubject, false},
    {BaseKind::kSquish, "Squish base", "a Squish base", squish_limits::kSubject, true},
};

const BaseKindRow& row_of(BaseKind kind) {
  for (const BaseKindRow& row : kBaseKinds) {
    if (row.kind == kind) return row;
  }
  return kBaseKinds[0];
}

}  // namespace

std::string_view base_kind_name(BaseKind kind, bool is_netmail) {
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

}  // namespace quelp
