// The program's own result codes of the message bases, as a sysop reads them in "Error
// writing msg to base, code N" and in the configuration guide: each situation the guide
// names, brought about on a real base, gives its documented number.
#include "msgbase/base_codes.h"

#include <gtest/gtest.h>

#include <functional>

#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// An opened *.MSG base in dir/msgs with the given message files in it.
void open_msg_dir(MsgDirBase& base, const TempDir& dir, std::initializer_list<const char*> files) {
  base.set_base_path(dir.file("msgs"));
  ASSERT_EQ(base.create_base(0, 0), 0);
  for (const char* name : files) write_file(dir.file("msgs/") + name, std::string(190, '\0'));
  ASSERT_EQ(base.open_base(), 0);
}

void open_jam(JamBase& base, const TempDir& dir) {
  base.set_base_path(dir.file("echo"));
  ASSERT_EQ(base.create_base(0, 0), 0);
  ASSERT_EQ(base.open_base(), 0);
}

// Saves one message, then the same one again.
uint16_t save_twice(MessageBase& base) {
  base.start_new_message();
  base.write_text_line("once");
  EXPECT_EQ(base.save_message(), 0);
  return base.save_message();
}

TEST(BaseCodesTest, EachSituationGivesItsDocumentedNumber) {
  const struct {
    const char* situation;
    std::function<uint16_t(const TempDir&)> bring_about;
    uint16_t documented;
  } cases[] = {
      {"*.MSG: the directory cannot be made",
       [](const TempDir& dir) {
         write_file(dir.file("file"), "a file, not a directory\n");
         MsgDirBase base;
         base.set_base_path(dir.file("file/msgs"));
         return base.create_base(0, 0);
       },
       1},
      {"*.MSG: the directory does not exist",
       [](const TempDir& dir) {
         MsgDirBase base;
         base.set_base_path(dir.file("missing"));
         return base.open_base();
       },
       500},
      {"*.MSG: number 31999 is in use",
       [](const TempDir& dir) {
         MsgDirBase base;
         open_msg_dir(base, dir, {"31999.msg"});
         base.start_new_message();
         base.write_text_line("no room");
         return base.save_message();
       },
       1003},
      {"*.MSG: a save without a started message",
       [](const TempDir& dir) {
         MsgDirBase base;
         open_msg_dir(base, dir, {});
         return base.save_message();
       },
       1004},
      {"*.MSG: the same message saved twice",
       [](const TempDir& dir) {
         MsgDirBase base;
         open_msg_dir(base, dir, {});
         return save_twice(base);
       },
       1004},
      {"JAM: a save without a started message",
       [](const TempDir& dir) {
         JamBase base;
         open_jam(base, dir);
         return base.save_message();
       },
       1004},
      {"JAM: the same message saved twice",
       [](const TempDir& dir) {
         JamBase base;
         open_jam(base, dir);
         return save_twice(base);
       },
       1004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    TempDir dir;
    EXPECT_EQ(c.bring_about(dir), c.documented);
  }
}

}  // namespace
}  // namespace quelp
