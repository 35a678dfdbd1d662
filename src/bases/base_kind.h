// The kinds of message base the program writes and reads, and their names for people.
// Everything that must act differently per kind asks this enum; a new kind is one more
// value here and its row in the table of bases/base_kinds.cc (and its case in the
// switches of bases/, which the compiler names).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace quelp {

enum class BaseKind {
  kMsgDir,  // a directory of numbered *.MSG files
  kJam,     // a JAM base: the stem's .jhr, .jdt, .jdx (and .jlr) files
  kSquish,  // a Squish base: the stem's .sqd and .sqi (and .sql) files
};

// "*.msg directory", "JAM base", "Squish base"; for the netmail directory "netmail
// directory".
std::string_view base_kind_name(BaseKind kind, bool is_netmail = false);
// The kind in a sentence about what it keeps: "a *.msg base", "a JAM base".
std::string_view base_kind_phrase(BaseKind kind);
// How many bytes of a subject the kind's message header keeps.
size_t kept_subject_length(BaseKind kind);
// Whether the kind writes a netmail's INTL, FMPT and TOPT lines among its lines (a *.MSG
// directory into its text, a Squish base into its control information) rather than
// keeping the addresses in its header alone (a JAM base).
bool keeps_address_lines_in_text(BaseKind kind);
// The extension of the file that names a base of the kind in a path typed on the command
// line (".jhr" for a JAM base); empty for a kind that is a directory.
std::string_view base_file_extension(BaseKind kind);
// The longest base path the kind can keep (a JAM base's header keeps its own path); 0 for
// no limit of the kind's own.
size_t longest_base_path(BaseKind kind);
// Every kind, in the order the tools name them.
std::span<const BaseKind> all_base_kinds();

// The kind whose file extension a path ends in (any case, after at least one character),
// with `stem` the path without it; nullopt for any other path.
std::optional<BaseKind> kind_named_by_file(std::string_view path, std::string_view* stem = nullptr);

}  // namespace quelp
