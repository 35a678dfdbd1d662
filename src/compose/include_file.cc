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
    // The attributes are tested again whatever the mask let through; a read-only or archive bit
    // does not rule a file out.
    if ((entry.attributes & kNotOrdinary) == 0) return true;
  }
  return false;
}

// With check_reading false, as compose_and_save calls it, a file that is there gives no problem,
// readable or not.
std::optional<IncludeProblem> include_file_problem(std::string_view path, bool check_reading) {
  if (!include_file_exists(path)) {
    // The wider mask also takes system entries and directories, which tells a wrong sort of entry
    // from an absent one. The first entry found decides, since both paths through the loop return.
    for (const FoundEntry& entry : platform_find_as_written(path, kAnyEntryMask)) {
      if ((entry.attributes & kAttrDirectory) != 0) {
        return IncludeProblem{kDosNotRegularFile, false, "is a directory"};
      }
      return IncludeProblem{kDosNotRegularFile, false, "not an ordinary file"};
    }
    return IncludeProblem{kDosFileNotFound, false, "not found"};
  }
  if (!check_reading) return std::nullopt;
  const uint16_t code = platform_check_access(path, false);
  if (code == 0) return std::nullopt;
  return IncludeProblem{code, true, "not readable (" + dos_code_words(code) + ")"};
}

}  // namespace quelp
