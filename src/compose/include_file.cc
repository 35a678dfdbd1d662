// Finding the include file.
#include "compose/include_file.h"

#include "support/dos_words.h"
#include "support/platform.h"

namespace quelp {

namespace {

// Ordinary files only: neither hidden, nor system files, nor directories.
constexpr uint8_t kOrdinaryFileMask = kAttrReadOnly | kAttrArchive;
constexpr uint8_t kNotOrdinary = kAttrHidden | kAttrSystem | kAttrDirectory;
constexpr uint8_t kAnyEntryMask = kOrdinaryFileMask | kAttrSystem | kAttrDirectory;

}  // namespace

bool include_file_exists(std::string_view path) {
  for (const FoundEntry& entry : platform_find_as_written(path, kOrdinaryFileMask)) {
    if ((entry.attributes & kNotOrdinary) == 0) return true;
  }
  return false;
}

std::string include_file_problem(std::string_view path, bool check_reading) {
  if (!include_file_exists(path)) {
    for (const FoundEntry& entry : platform_find_as_written(path, kAnyEntryMask)) {
      if ((entry.attributes & kAttrDirectory) != 0) return "is a directory";
      return "not an ordinary file";
    }
    return "not found";
  }
  if (!check_reading) return "";
  const uint16_t code = platform_check_access(path, false);
  return code == 0 ? std::string() : "not readable (" + dos_code_words(code) + ")";
}

}  // namespace quelp
