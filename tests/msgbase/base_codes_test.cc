// The program's own result codes of the message bases: the numbers a sysop reads in
// "Error writing msg to base, code N" are documented and must never mean two things.
#include "msgbase/base_codes.h"

#include <gtest/gtest.h>

#include <set>

#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "test_util.h"

namespace quelp {
namespace {

TEST(BaseCodesTest, EachCodeKeepsItsDocumentedNumberAndNoneIsShared) {
  const struct {
    uint16_t code;
    uint16_t documented;
  } cases[] = {
      {kBaseNotCreated, 1},
      {kBaseMessageFileMissing, 200},
      {kBaseDirectoryMissing, 500},
      {kBaseMessageFileNotOpened, 1000},
      {kBaseNoTempName, 1001},
      {kBaseTempNotOpened, 1002},
      {kBaseFull, 1003},
      {kBaseNoMessage, 1004},
      {kBaseNotStoredAsWritten, 1005},
  };
  std::set<uint16_t> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, c.documented);
    EXPECT_TRUE(seen.insert(c.code).second) << c.code;
  }
}

// A save with nothing to store answers the same code in both bases, and a code other than
// the one of a full *.MSG base.
TEST(BaseCodesTest, NothingToSaveIsOneCodeInBothBasesApartFromBaseFull) {
  testing::TempDir dir;
  MsgDirBase msg_dir;
  msg_dir.set_base_path(dir.file("netmail"));
  ASSERT_EQ(msg_dir.create_base(0, 0), 0);
  ASSERT_EQ(msg_dir.open_base(), 0);
  JamBase jam;
  jam.set_base_path(dir.file("echo"));
  ASSERT_EQ(jam.create_base(0, 0), 0);
  ASSERT_EQ(jam.open_base(), 0);
  EXPECT_EQ(msg_dir.save_message(), 1004);
  EXPECT_EQ(jam.save_message(), 1004);
  EXPECT_NE(kBaseNoMessage, kMsgDirBaseFull);
}

}  // namespace
}  // namespace quelp
