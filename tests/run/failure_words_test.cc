// The reasons in words after the run's error lines: which code gives which words, and
// which file of a JAM base is named as missing.
#include "run/failure_words.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// Fills in what the tests here share: the area, the kind of base and its path. The other fields
// keep their defaults, so a test that needs a netmail or an include file sets those on the result.
OutgoingMessage message_of(bool is_jam, const std::string& path) {
  OutgoingMessage m;
  m.area = "QUELP.TEST";
  m.is_jam = is_jam;
  m.base_path = path;
  return m;
}

TEST(FailureWordsTest, CodesOfEachBase) {
  const OutgoingMessage msg = message_of(false, "x");
  const OutgoingMessage jam = message_of(true, "x");
  const struct {
    const OutgoingMessage* message;
    // Picks the function to ask: true goes to save_failure_words, false to open_failure_words. The
    // words thus depend on the step that failed as well as on the kind of base and the code.
    bool saving;
    uint16_t code;
    const char* words;
  } cases[] = {
      {&msg, false, kMsgDirMissing, "directory not found"},
      {&msg, true, kMsgDirNoTempName, "no temporary file name could be made in the directory"},
      {&msg, true, kMsgDirTempOpenFailed, "the temporary message file could not be created"},
      {&msg, true, kMsgDirBaseFull, "message number limit 31999 reached"},
      {&msg, true, kMsgDirNothingToSave, "no message was started"},
      {&msg, true, kDosDiskFull, "no space left on device"},
      {&msg, true, kDosAccessDenied, "access denied"},
      {&jam, false, kDosPathNotFound, "path not found"},
      {&jam, false, kDosAccessDenied, "access denied"},
      {&jam, false, kDosLockViolation, "lock violation: another program holds the region"},
      {&jam, false, kDosTooManyOpenFiles, "too many open files"},
      {&jam, true, kJamLockFailed, "access denied, or the base lock could not be taken"},
      {&jam, true, kJamInvalidData, "the base holds invalid data"},
      {&jam, true, kJamBaseFull,
       "the base is full: its 32-bit offsets or message numbers are used up"},
      {&jam, true, kJamNoMessage, "no message was started"},
      {&jam, true, kDosDiskFull, "no space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(
        c.saving ? save_failure_words(*c.message, c.code) : open_failure_words(*c.message, c.code),
        c.words);
  }
}

// The code is the same in the three calls, so the change in words comes from the disk: header,
// text and index are looked for in that order, and the first one absent is named. Empty files are
// enough, since it is their existence that counts.
TEST(FailureWordsTest, MissingJamFileIsNamed) {
  TempDir dir;
  const OutgoingMessage m = message_of(true, dir.file("echo"));
  EXPECT_EQ(open_failure_words(m, kDosFileNotFound), "header file not found");
  write_file(dir.file("echo.jhr"), "");
  EXPECT_EQ(open_failure_words(m, kDosFileNotFound), "text file not found");
  write_file(dir.file("echo.jdt"), "");
  EXPECT_EQ(open_failure_words(m, kDosFileNotFound), "index file not found");
}

TEST(FailureWordsTest, DetailLinesNameAreaBaseAndReason) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("msgs/local"));
  write_file(dir.file("msgs/quelptest.jhr"), "");
  // The path is in capitals while the names on disk are lower case: the line shows the spelling
  // found on disk, and the header file alone is enough to find that of the base.
  OutgoingMessage m = message_of(true, dir.path() + "/MSGS/QUELPTEST");
  EXPECT_EQ(base_detail_line(m, "text file not found"),
            "  area QUELP.TEST: JAM base " + dir.file("msgs/quelptest") + ": text file not found");
  // A backslash separates directories as a slash does, and comes out as a slash.
  m = message_of(false, dir.path() + "/MSGS\\LOCAL");
  m.area = "LOCAL";
  EXPECT_EQ(base_detail_line(m, "directory not found"),
            "  area LOCAL: *.msg directory " + dir.file("msgs/local") + ": directory not found");
  m.is_netmail = true;
  m.area = "NETMAIL";
  // Nothing of this name exists, so the last part keeps the spelling given, and the closing
  // separator is dropped.
  m.base_path = dir.path() + "/NETMAIL\\";
  EXPECT_EQ(base_detail_line(m, "directory not found"),
            "  area NETMAIL: netmail directory " + dir.file("NETMAIL") + ": directory not found");
  // The include file is printed just as given, with no directory put before it.
  m.include_file = "host/Rules.txt";
  EXPECT_EQ(include_detail_line(m, "not found"),
            "  area NETMAIL: include file host/Rules.txt: not found");
}

}  // namespace
}  // namespace quelp
