// The DOS words table.
#include "support/dos_words.h"

#include <string.h>

#include <string_view>

#include "support/dos_codes.h"
#include "support/errno_codes.h"

namespace quelp {
namespace {

// Turns a DOS result code into words from one table, which both public functions search through
// find_words. The fatal wording first asks for the errno behind the latest code, so it depends on
// state kept by the errno conversion and has to be taken before another conversion replaces it.
// The detail wording depends on the code alone.
struct DosWords {
  uint16_t code;
  std::string_view fatal_words;   // the fatal line's
  std::string_view detail_words;  // the detail lines'; empty: the fatal line's
};

constexpr DosWords kDosWords[] = {
    {kDosOk, "no error", ""},
    {kDosFileNotFound, "file not found", ""},
    {kDosPathNotFound, "path not found", ""},
    {kDosTooManyOpenFiles, "too many open files", ""},
    {kDosAccessDenied, "access denied", ""},
    {kDosInvalidHandle, "invalid handle", ""},
    {kDosLockViolation, "lock violation", "lock violation: another program holds the region"},
    {kDosNotRegularFile, "is not a regular file", ""},
    {kDosNotSupported, "not supported", ""},
    {kDosFileExists, "file exists", ""},
    {kDosReadPastEnd, "disk read error", "read past the end of a file"},
    {kDosDiskFull, "disk write error", "no space left on device"},
    {kDosFileNotOpen, "file not open", ""},
    {203, "out of memory", ""},
};

const DosWords* find_words(uint16_t code) {
  for (const DosWords& row : kDosWords) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

std::string error_text(uint16_t code) {
  // An errno with no DOS number of its own arrives as 5, so EIO would read "access denied" from
  // the table; the system's words name the real cause.
  const int err = unmapped_errno_of(code);
  if (err != 0) return strerror(err);
  const DosWords* row = find_words(code);
  if (row == nullptr) return "error " + std::to_string(code);
  return std::string(row->fatal_words);
}

std::string dos_code_words(uint16_t code) {
  const DosWords* row = find_words(code);
  if (row == nullptr) return "error " + std::to_string(code);
  return std::string(row->detail_words.empty() ? row->fatal_words : row->detail_words);
}

}  // namespace quelp
