// The kinds of message base the program writes and reads, and their names for people.
// Everything that must act differently per kind asks this enum; a new kind is one more
// value here and its row in the table of bases/base_kinds.cc.
#pragma once

#include <string_view>

namespace quelp {

enum class BaseKind {
  kMsgDir,  // a directory of numbered *.MSG files
  kJam,     // a JAM base: the stem's .jhr, .jdt, .jdx (and .jlr) files
  kSquish,  // a Squish base: the stem's .sqd and .sqi (and .sql) files
};

// "*.msg directory", "JAM base"; for the netmail directory "netmail directory".
std::string_view base_kind_name(BaseKind kind, bool is_netmail = false);

}  // namespace quelp
