// Reasons in words, per kind of base.
#include "bases/base_failure_words.h"

#include <span>

#include "jam/jam_base.h"
#include "jam/jam_files.h"
#include "msgdir/msg_dir_base.h"
#include "squish/squish_base.h"
#include "squish/squish_files.h"
#include "support/dos_words.h"
#include "support/platform.h"

namespace quelp {

namespace {

struct CodeWords {
  uint16_t code;
  std::string_view words;
};

// The directory base's own codes.
constexpr CodeWords kMsgDirWords[] = {
    {kMsgDirMissing, "directory not found"},
    {kMsgDirNoTempName, "no temporary file name could be made in the directory"},
    {kMsgDirTempOpenFailed, "the temporary message file could not be created"},
    {kMsgDirBaseFull, "message number limit 31999 reached"},
    {kMsgDirNotStoredAsWritten,
     "another entry (a link or another user's file) took the message's number as it was "
     "stored"},
    {kMsgDirNothingToSave, "no message was started"},
};

// The JAM base's own codes as save_message gives them.
constexpr CodeWords kJamSaveWords[] = {
    {kJamLockFailed, "access denied, or the base lock could not be taken"},
    {kJamInvalidData, "the base holds invalid data"},
    {kJamBaseFull, "the base is full: its 32-bit offsets or message numbers are used up"},
    {kJamNoMessage, "no message was started"},
};

// The Squish base's own codes as save_message gives them.
constexpr CodeWords kSquishSaveWords[] = {
    {kSquishLockFailed, "access denied, or the base lock could not be taken"},
    {kSquishInvalidData, "the base holds invalid data"},
    {kSquishBaseFull, "the base is full: its 32-bit offsets or message counts are used up"},
    {kSquishNoMessage, "no message was started"},
};

// The base's own codes are looked up first, so a code in the table gets these words even if DOS
// has a meaning for the same number. Codes not in the table are described as DOS codes.
template <size_t N>
std::string words_or_dos(const CodeWords (&table)[N], uint16_t code) {
  for (const CodeWords& entry : table) {
    if (entry.code == code) return std::string(entry.words);
  }
  return dos_code_words(code);
}

struct StemPart {
  std::string_view extension;
  std::string_view name;  // as the reasons call the file
};

// The files open_base opens, in its order; the last-read file is not needed to post.
constexpr StemPart kJamParts[] = {{kJamHeaderExtension, "header file"},
                                  {kJamTextExtension, "text file"},
                                  {kJamIndexExtension, "index file"}};
constexpr StemPart kSquishParts[] = {{kSquishDataExtension, "data file"},
                                     {kSquishIndexExtension, "index file"}};

// The spans point at constant tables and stay valid. A directory base has no parts, so the loops
// over them do nothing and report no problem.
std::span<const StemPart> parts_of(BaseKind kind) {
  switch (kind) {
    case BaseKind::kJam:
      return kJamParts;
    case BaseKind::kSquish:
      return kSquishParts;
    case BaseKind::kMsgDir:
      break;
  }
  return {};
}

std::string part_file(std::string_view stem, const StemPart& part) {
  return std::string(stem) + std::string(part.extension);
}

// The search may also return entries with other attributes, so each one is checked again and
// hidden, system and directory entries are passed over. When nothing is found the answer is false
// as well.
bool is_regular_file(const std::string& path) {
  for (const FoundEntry& entry : platform_find_as_written(path, kAttrReadOnly | kAttrArchive)) {
    if ((entry.attributes & (kAttrHidden | kAttrSystem | kAttrDirectory)) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<BaseProblem> stem_files_not_regular(BaseKind kind, std::string_view stem) {
  for (const StemPart& part : parts_of(kind)) {
    if (!is_regular_file(part_file(stem, part))) {
      return BaseProblem{kDosNotRegularFile, std::string(part.name) + " is not a regular file"};
    }
  }
  return std::nullopt;
}

std::optional<BaseProblem> stem_files_problem(BaseKind kind, std::string_view stem,
                                              bool for_writing, bool* exists) {
  // Set to true up front, so that the loop only has to clear it when a file turns out to be
  // missing.
  if (exists != nullptr) *exists = true;
  for (const StemPart& part : parts_of(kind)) {
    const uint16_t code = platform_check_access(part_file(stem, part), for_writing);
    if (code == 0) continue;
    // A missing directory leaves the file missing too, so both codes count here, though their
    // words differ below.
    const bool missing = code == kDosFileNotFound || code == kDosPathNotFound;
    if (missing && exists != nullptr) *exists = false;
    if (code == kDosFileNotFound) return BaseProblem{code, std::string(part.name) + " not found"};
    // The parts share one directory, so naming a single file would mislead; the path is what is
    // wrong.
    if (code == kDosPathNotFound) return BaseProblem{code, "path not found"};
    // What is left is a file that is there but refuses the access asked for. The text names the
    // file, then the access, then the DOS reason in brackets, as in "text file not writable
    // (...)".
    return BaseProblem{code, std::string(part.name) +
                                 (for_writing ? " not writable (" : " not readable (") +
                                 dos_code_words(code) + ")"};
  }
  return std::nullopt;
}

// For JAM and Squish the codes are mostly DOS codes here, so the tables of saving codes are not
// used; only save_failure_words reads those.
std::string open_failure_words(BaseKind kind, std::string_view path, uint16_t code) {
  switch (kind) {
    case BaseKind::kMsgDir:
      return words_or_dos(kMsgDirWords, code);
    case BaseKind::kJam:
    case BaseKind::kSquish:
      if (code == kDosFileNotFound) {
        // open_base gives the same code for each of the files it opens: name the one
        // missing.
        const std::optional<BaseProblem> problem = stem_files_problem(kind, path, false);
        // This second look comes after the failed opening, and the file may have appeared in
        // between. Then there is no problem to quote and the first part is named: "header file not
        // found" for JAM, "data file not found" for Squish. Taking the first part is valid because
        // both kinds on this branch have parts.
        return problem ? problem->words : std::string(parts_of(kind).front().name) + " not found";
      }
      // The words differ from those for saving: at opening, this code is about the base header,
      // while at saving it may concern any of the base's data.
      if (kind == BaseKind::kSquish && code == kSquishInvalidData) {
        return "the data file holds no Squish base header";
      }
      return dos_code_words(code);
  }
  return dos_code_words(code);
}

// The code must come from saving. Each kind has its own table, so the same number can mean
// different things per kind, and the kind has to be the one that gave the code.
std::string save_failure_words(BaseKind kind, uint16_t code) {
  switch (kind) {
    case BaseKind::kMsgDir:
      return words_or_dos(kMsgDirWords, code);
    case BaseKind::kJam:
      return words_or_dos(kJamSaveWords, code);
    case BaseKind::kSquish:
      return words_or_dos(kSquishSaveWords, code);
  }
  return dos_code_words(code);
}

}  // namespace quelp
