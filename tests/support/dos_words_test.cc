#include "support/dos_words.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>

#include "support/dos_codes.h"
#include "support/errno_codes.h"

namespace quelp {
namespace {

// Each code in the fatal line's words and in a detail line's: the detail lines say more
// where the fatal line's words are DOS's own.
TEST(DosWords, FatalAndDetailWordsPerCode) {
  struct Case {
    uint16_t code;
    const char* fatal;
    const char* detail;
  } cases[] = {
      {kDosFileNotFound, "file not found", "file not found"},
      {kDosAccessDenied, "access denied", "access denied"},
      {kDosLockViolation, "lock violation", "lock violation: another program holds the region"},
      {kDosReadPastEnd, "disk read error", "read past the end of a file"},
      {kDosDiskFull, "disk write error", "no space left on device"},
      {kDosNotRegularFile, "is not a regular file", "is not a regular file"},
      {203, "out of memory", "out of memory"},
      {77, "error 77", "error 77"},
  };
  dos_code_from_errno(EACCES);  // no unmapped errno behind the codes
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(c.code), c.fatal) << c.code;
    EXPECT_EQ(dos_code_words(c.code), c.detail) << c.code;
  }
}

// An errno without a DOS number of its own is named in its own words in the fatal line;
// a detail line keeps the code's words.
TEST(DosWords, UnmappedErrnoOnlyInTheFatalLine) {
  EXPECT_EQ(dos_code_from_errno(EIO), kDosAccessDenied);
  EXPECT_EQ(error_text(kDosAccessDenied), strerror(EIO));
  EXPECT_EQ(dos_code_words(kDosAccessDenied), "access denied");
  EXPECT_EQ(error_text(kDosFileNotFound), "file not found");
  dos_code_from_errno(EACCES);
}

}  // namespace
}  // namespace quelp
