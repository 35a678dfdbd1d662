// The reasons in words after the run's error lines: which code gives which words for
// each kind of base, and which file of a JAM base is named as missing.
#include "bases/base_failure_words.h"

#include <gtest/gtest.h>

#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "squish/squish_base.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// The words depend on the kind of base and on whether it was being opened or saved, so each row
// carries both beside the code. A new failure code of a base needs a row here, with saving set to
// the step that gives it.
TEST(BaseFailureWordsTest, CodesOfEachBase) {
  constexpr BaseKind msg = BaseKind::kMsgDir;
  constexpr BaseKind jam = BaseKind::kJam;
  constexpr BaseKind squish = BaseKind::kSquish;
  const struct {
    BaseKind kind;
    bool saving;
    uint16_t code;
    const char* words;
  } cases[] = {
      {msg, false, kMsgDirMissing, "directory not found"},
      {msg, true, kMsgDirNoTempName, "no temporary file name could be made in the directory"},
      {msg, true, kMsgDirTempOpenFailed, "the temporary message file could not be created"},
      {msg, true, kMsgDirBaseFull, "message number limit 31999 reached"},
      {msg, true, kMsgDirNothingToSave, "no message was started"},
      {msg, true, kMsgDirNotStoredAsWritten,
       "another entry (a link or another user's file) took the message's number as it was "
       "stored"},
      {msg, true, kDosDiskFull, "no space left on device"},
      {msg, true, kDosAccessDenied, "access denied"},
      {jam, false, kDosPathNotFound, "path not found"},
      {jam, false, kDosAccessDenied, "access denied"},
      {jam, false, kDosLockViolation, "lock violation: another program holds the region"},
      {jam, false, kDosTooManyOpenFiles, "too many open files"},
      {jam, true, kJamLockFailed, "access denied, or the base lock could not be taken"},
      {jam, true, kJamInvalidData, "the base holds invalid data"},
      {jam, true, kJamBaseFull,
       "the base is full: its 32-bit offsets or message numbers are used up"},
      {jam, true, kJamNoMessage, "no message was started"},
      {jam, true, kDosDiskFull, "no space left on device"},
      {squish, false, kDosPathNotFound, "path not found"},
      {squish, false, kSquishInvalidData, "the data file holds no Squish base header"},
      {squish, true, kSquishLockFailed, "access denied, or the base lock could not be taken"},
      {squish, true, kSquishInvalidData, "the base holds invalid data"},
      {squish, true, kSquishBaseFull,
       "the base is full: its 32-bit offsets or message counts are used up"},
      {squish, true, kSquishNoMessage, "no message was started"},
      {squish, true, kDosDiskFull, "no space left on device"},
  };
  // The path "x" serves just to fill the argument. No JAM or Squish row for opening passes
  // kDosFileNotFound, the code whose words depend on the files found at the path; the two tests
  // below cover it with real directories.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(
        c.saving ? save_failure_words(c.kind, c.code) : open_failure_words(c.kind, "x", c.code),
        c.words);
  }
}

// The code and the stem stay the same over both calls, and only the directory changes between
// them: the words come from looking at the disk when the failure is described. The data file is
// looked for first.
TEST(BaseFailureWordsTest, MissingSquishFileIsNamed) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  EXPECT_EQ(open_failure_words(BaseKind::kSquish, stem, kDosFileNotFound), "data file not found");
  // An empty file is enough, as its presence is what counts here, not its contents. With echo.sqd
  // there, the index is the file left to name.
  write_file(dir.file("echo.sqd"), "");
  EXPECT_EQ(open_failure_words(BaseKind::kSquish, stem, kDosFileNotFound), "index file not found");
}

// With several files missing, the first in the order header, text, index is named. Each step adds
// the file just named and expects the next one, so a changed order of the checks fails here.
TEST(BaseFailureWordsTest, MissingJamFileIsNamed) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  EXPECT_EQ(open_failure_words(BaseKind::kJam, stem, kDosFileNotFound), "header file not found");
  write_file(dir.file("echo.jhr"), "");
  EXPECT_EQ(open_failure_words(BaseKind::kJam, stem, kDosFileNotFound), "text file not found");
  // Header and text are both there now, which leaves the index as the missing one.
  write_file(dir.file("echo.jdt"), "");
  EXPECT_EQ(open_failure_words(BaseKind::kJam, stem, kDosFileNotFound), "index file not found");
}

}  // namespace
}  // namespace quelp
