// Reasons in words.
#include "run/failure_words.h"

#include <string_view>

#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "run/base_readiness.h"
#include "support/platform.h"

namespace quelp {

namespace {

// Turns the numeric code of a failed open or save into words, and builds the indented detail lines
// that carry such a reason. The message's is_jam picks the table of codes to search, and a code
// not found there goes to dos_code_words. Opening a JAM base uses no table: a missing file is
// named by checking the base's files again.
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

// N comes from the array itself, so a table can grow without a count to update. On false, words is
// left untouched.
template <size_t N>
bool find_words(const CodeWords (&table)[N], uint16_t code, std::string& words) {
  for (const CodeWords& entry : table) {
    if (entry.code == code) {
      words = entry.words;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string open_failure_words(const OutgoingMessage& message, uint16_t code) {
  std::string words;
  if (!message.is_jam) {
    return find_words(kMsgDirWords, code, words) ? words : dos_code_words(code);
  }
  if (code == kDosFileNotFound) {
    // open_base gives the same code for each of the files it opens: name the one missing.
    const std::string problem = jam_files_problem(message.base_path, false);
    // The files are looked at afresh, after the failed opening. If the missing one has appeared
    // since, the problem is empty and the header file is named, so the reason is never blank.
    return problem.empty() ? std::string("header file not found") : problem;
  }
  return dos_code_words(code);
}

std::string save_failure_words(const OutgoingMessage& message, uint16_t code) {
  std::string words;
  if (message.is_jam) {
    // This table holds for saving only; open_failure_words never searches it, so a code must go to
    // the function that matches the step that failed.
    if (find_words(kJamSaveWords, code, words)) return words;
  } else if (find_words(kMsgDirWords, code, words)) {
    return words;
  }
  return dos_code_words(code);
}

// For example "  area LOCAL: *.msg directory host/msgs/local: directory not found".
std::string base_detail_line(const OutgoingMessage& message, const std::string& reason) {
  return "  area " + message.area + ": " + base_text(message) + ": " + reason;
}

std::string include_detail_line(const OutgoingMessage& message, const std::string& reason) {
  return "  area " + message.area + ": include file " + disk_path(message.include_file) + ": " +
         reason;
}

}  // namespace quelp
