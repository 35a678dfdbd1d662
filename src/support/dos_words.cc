// The DOS words table.
#include "support/dos_words.h"

#include <string_view>

#include "support/platform.h"

namespace quelp {

namespace {

struct CodeWords {
  uint16_t code;
  std::string_view words;
};

// The DOS codes the file layer gives, as a sysop reads them.
constexpr CodeWords kDosWords[] = {
    {kDosFileNotFound, "file not found"},
    {kDosPathNotFound, "path not found"},
    {kDosTooManyOpenFiles, "too many open files"},
    {kDosAccessDenied, "access denied"},
    {kDosInvalidHandle, "invalid handle"},
    {kDosLockViolation, "lock violation: another program holds the region"},
    {kDosFileExists, "file exists"},
    {kDosReadPastEnd, "read past the end of a file"},
    {kDosDiskFull, "no space left on device"},
    {kDosFileNotOpen, "file not open"},
};

}  // namespace

std::string dos_code_words(uint16_t code) {
  for (const CodeWords& entry : kDosWords) {
    if (entry.code == code) return std::string(entry.words);
  }
  return error_text(code);
}

}  // namespace quelp
