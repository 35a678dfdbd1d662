// Numbering and storing in a *.MSG directory: which number a saved message gets, that a
// number taken by another program is never overwritten, and that every failure to store
// is reported and leaves nothing behind.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "msg_dir_test_util.h"
#include "msgdir/msg_dir_base.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::PostedMessage;
using testing::TempDir;

std::vector<std::string> names_of(const TempDir& dir) {
  return testing::list_dir(dir.path());
}

// Any temporary file of an unsaved message left in the directory.
bool has_temporary_file(const TempDir& dir) {
  for (const std::string& name : names_of(dir)) {
    if (name.rfind("quelp-", 0) == 0) return true;
  }
  return false;
}

void touch(const TempDir& dir, const std::string& name) {
  testing::write_file(dir.file(name), "other program's message");
}

// A directory base opened on dir with a message started in it.
void open_and_start(MsgDirBase& base, const TempDir& dir) {
  base.set_base_path(dir.path());
  ASSERT_EQ(base.open_base(), 0);
  base.set_mail_kind(kMailKindNetmail);
  base.start_new_message();
  testing::compose_as_poster(base, PostedMessage{});
}

TEST(MsgDirNumbering, EmptyDirectoryStartsAtTwoThenCountsUp) {
  TempDir dir;
  int32_t first = 0;
  int32_t second = 0;
  ASSERT_EQ(testing::post_one(dir.path(), PostedMessage{}, &first), 0);
  ASSERT_EQ(testing::post_one(dir.path(), PostedMessage{}, &second), 0);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(names_of(dir), (std::vector<std::string>{"2.msg", "3.msg"}));
}

TEST(MsgDirNumbering, HighWaterMarkFileAloneGivesTwo) {
  TempDir dir;
  touch(dir, "1.msg");
  int32_t number = 0;
  ASSERT_EQ(testing::post_one(dir.path(), PostedMessage{}, &number), 0);
  EXPECT_EQ(number, 2);
}

TEST(MsgDirNumbering, OnlyNamesThatAreNumbersInRangeCount) {
  TempDir dir;
  for (const char* name : {"1.MSG", "2.MSG", "7.MSG", "0.MSG", "32000.MSG", "ABC.MSG", "NOTES.TXT"})
    touch(dir, name);
  MsgDirBase base;
  base.set_base_path(dir.path());
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.highest_message_number(), 7);
  EXPECT_EQ(base.count_messages(), 3);
  base.start_new_message();
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.get_message_number(), 8);
  EXPECT_TRUE(testing::path_exists(dir.file("8.msg")));
}

TEST(MsgDirNumbering, MixedCaseNamesCount) {
  TempDir dir;
  for (const char* name : {"3.Msg", "12.mSg", "5.msg", "40.MsG"}) touch(dir, name);
  MsgDirBase base;
  base.set_base_path(dir.path());
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.highest_message_number(), 40);
  EXPECT_EQ(base.count_messages(), 4);
}

TEST(MsgDirNumbering, FilesCreatedAfterOpeningPushTheNumberOn) {
  struct Case {
    std::vector<std::string> created;
    int32_t expected;
  } cases[] = {
      {{"8.MSG"}, 9}, {{"8.msg", "9.Msg", "10.MSG"}, 11}, {{"9.msg"}, 8},  // 8 is still free
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.created.front());
    TempDir dir;
    touch(dir, "7.msg");
    MsgDirBase base;
    open_and_start(base, dir);
    for (const std::string& name : c.created) touch(dir, name);
    ASSERT_EQ(base.save_message(), 0);
    EXPECT_EQ(base.get_message_number(), c.expected);
    for (const std::string& name : c.created) {
      EXPECT_EQ(testing::read_file(dir.file(name)), "other program's message") << name;
    }
    EXPECT_EQ(names_of(dir).size(), c.created.size() + 2);
  }
}

TEST(MsgDirNumbering, NumberTakenByADirectoryIsPassedOver) {
  TempDir dir;
  touch(dir, "7.msg");
  MsgDirBase base;
  open_and_start(base, dir);
  ASSERT_EQ(::system(("mkdir '" + dir.file("8.msg") + "'").c_str()), 0);
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.get_message_number(), 9);
}

TEST(MsgDirNumbering, SecondSaveOnOneBaseTakesTheNextNumber) {
  TempDir dir;
  MsgDirBase base;
  open_and_start(base, dir);
  ASSERT_EQ(base.save_message(), 0);
  base.start_new_message();
  base.write_text_line("second");
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.get_message_number(), 3);
  EXPECT_FALSE(has_temporary_file(dir));
}

// Entries that are no stored messages (a directory, a fifo, a dangling link) are passed
// over when numbering, and a link to a message counts; the same whether the directory
// tells each entry's kind or every entry has to be looked at.
TEST(MsgDirNumbering, OnlyOrdinaryFilesCountWithOrWithoutEntryTypes) {
  for (const bool unknown : {false, true}) {
    SCOPED_TRACE(unknown ? "entry types unknown" : "entry types from the directory");
    TempDir dir;
    touch(dir, "3.msg");
    touch(dir, "9.MSG");
    ASSERT_EQ(mkdir(dir.file("40.msg").c_str(), 0777), 0);
    ASSERT_EQ(mkfifo(dir.file("35.msg").c_str(), 0666), 0);
    ASSERT_EQ(symlink("missing", dir.file("30.msg").c_str()), 0);
    ASSERT_EQ(symlink("3.msg", dir.file("15.msg").c_str()), 0);
    platform_faults().unknown_entry_types = unknown;
    int32_t number = 0;
    const uint16_t status = testing::post_one(dir.path(), PostedMessage{}, &number);
    platform_faults().unknown_entry_types = false;
    ASSERT_EQ(status, 0);
    EXPECT_EQ(number, 16);
  }
}

// The number found without writing is the one the saves then store under, for every
// kind of entry a save passes over, and 0 where the saves find the base full.
TEST(MsgDirNumbering, NumberFoundWithoutWritingIsTheSavesNumber) {
  const struct {
    const char* what;
    std::vector<std::string> files, dangling_links, directories;
  } cases[] = {
      {"empty", {}, {}, {}},
      {"zero-padded and another case", {"0005.msg", "6.MSG"}, {}, {}},
      {"dangling links in either case", {"3.msg"}, {"4.msg", "5.MSG"}, {}},
      {"a directory named like a message", {"3.msg"}, {}, {"4.msg", "5.Msg"}},
      {"the last number", {"31998.msg"}, {}, {}},
      {"the last number taken by a link", {"31997.msg"}, {"31998.msg"}, {"31999.msg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const std::string& name : c.files) touch(dir, name);
    for (const std::string& name : c.dangling_links) {
      ASSERT_EQ(symlink("missing", dir.file(name).c_str()), 0);
    }
    for (const std::string& name : c.directories) {
      ASSERT_EQ(mkdir(dir.file(name).c_str(), 0777), 0);
    }
    MsgDirBase preview;
    preview.set_base_path(dir.path());
    ASSERT_EQ(preview.open_base(), 0);
    const uint32_t first = preview.take_next_free_number();
    const uint32_t second = preview.take_next_free_number();
    for (const uint32_t expected : {first, second}) {
      int32_t number = 0;
      const uint16_t status = testing::post_one(dir.path(), PostedMessage{}, &number);
      EXPECT_EQ(status, expected == 0 ? kMsgDirBaseFull : 0);
      EXPECT_EQ(static_cast<uint32_t>(number), expected);
    }
  }
}

TEST(MsgDirSaving, FullBaseStoresNothingAndSaysSo) {
  TempDir dir;
  touch(dir, "31999.msg");
  MsgDirBase base;
  open_and_start(base, dir);
  EXPECT_EQ(base.save_message(), kMsgDirBaseFull);
  EXPECT_EQ(base.get_message_number(), 0);
  EXPECT_EQ(names_of(dir), std::vector<std::string>{"31999.msg"});
}

TEST(MsgDirSaving, LastNumberIsUsedThenTheBaseIsFull) {
  TempDir dir;
  touch(dir, "31998.msg");
  MsgDirBase base;
  open_and_start(base, dir);
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.get_message_number(), 31999);
  base.start_new_message();
  EXPECT_EQ(base.save_message(), kMsgDirBaseFull);
  EXPECT_EQ(names_of(dir), (std::vector<std::string>{"31998.msg", "31999.msg"}));
}

TEST(MsgDirSaving, NumbersTakenUpToTheTopMakeTheBaseFull) {
  TempDir dir;
  touch(dir, "31997.msg");
  MsgDirBase base;
  open_and_start(base, dir);
  touch(dir, "31998.MSG");
  touch(dir, "31999.Msg");
  EXPECT_EQ(base.save_message(), kMsgDirBaseFull);
  EXPECT_FALSE(has_temporary_file(dir));
  EXPECT_EQ(testing::read_file(dir.file("31999.Msg")), "other program's message");
}

// A directory that refuses the message file gives the file layer's reason, not the base's
// own code for a name it could not find.
TEST(MsgDirSaving, MissingDirectoryReportsItsCodeAndMarksNoNumber) {
  TempDir dir;
  MsgDirBase base;
  base.set_base_path(dir.file("missing"));
  EXPECT_EQ(base.open_base(), kMsgDirMissing);
  base.start_new_message();
  base.write_text_line("nowhere to go");
  EXPECT_EQ(base.save_message(), kDosPathNotFound);
  EXPECT_EQ(base.get_message_number(), 0);
  EXPECT_EQ(base.highest_message_number(), 0);
  EXPECT_TRUE(names_of(dir).empty());
}

// A directory this user may not write: "access denied" (5), whether the message is
// composed in an unnamed file or a named temporary one. Root may write anywhere, so the
// child takes another user's identity first.
TEST(MsgDirSaving, DirectoryThatMayNotBeWrittenIsAccessDenied) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed file");
    std::string output;
    const int status = testing::run_in_child_capturing(
        [&] {
          if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
          if (named) platform_faults().unnamed_file_errno = EOPNOTSUPP;
          MsgDirBase base;
          base.set_base_path(dir.path());
          if (base.open_base() != 0) _exit(91);
          base.start_new_message();
          base.write_text_line("refused");
          _exit(base.save_message() == kDosAccessDenied && base.get_message_number() == 0 ? 0 : 92);
        },
        &output);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(names_of(dir).empty());
  }
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
}

TEST(MsgDirSaving, SaveWithoutAStartedMessageStoresNothing) {
  TempDir dir;
  MsgDirBase base;
  base.set_base_path(dir.path());
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.save_message(), kMsgDirNothingToSave);
  base.start_new_message();
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.save_message(), kMsgDirNothingToSave);
  EXPECT_EQ(names_of(dir), std::vector<std::string>{"2.msg"});
}

TEST(MsgDirSaving, FailedWriteStoresNothing) {
  TempDir dir;
  MsgDirBase base;
  open_and_start(base, dir);
  platform_faults().write = [](int) -> uint16_t { return kDosDiskFull; };
  const uint16_t status = base.save_message();
  platform_faults().write = nullptr;
  EXPECT_NE(status, 0);
  EXPECT_EQ(base.get_message_number(), 0);
  EXPECT_TRUE(names_of(dir).empty());
}

TEST(MsgDirSaving, FailedWriteMidBodyStoresNothing) {
  TempDir dir;
  MsgDirBase base;
  open_and_start(base, dir);
  // The body outgrows the file buffer while the disk is full, then the disk recovers.
  platform_faults().write = [](int) -> uint16_t { return kDosDiskFull; };
  for (int i = 0; i < 300; ++i) base.write_text_line("a line that fills the buffer quickly");
  platform_faults().write = nullptr;
  base.write_text_line("last line");
  EXPECT_NE(base.save_message(), 0);
  EXPECT_TRUE(names_of(dir).empty());
}

// On a file system without unnamed files the message is composed in a named temporary
// file, removed when the message is given up.
TEST(MsgDirSaving, UnsavedMessageLeavesNoTemporaryFile) {
  const testing::NamedTemporaryFiles named;
  TempDir dir;
  touch(dir, "5.msg");
  {
    MsgDirBase base;
    open_and_start(base, dir);
    EXPECT_TRUE(has_temporary_file(dir));
    base.start_new_message();  // discards the first
    EXPECT_EQ(names_of(dir).size(), 2u);
    base.seek_message(1);
    base.read_message_header();  // discards the second
    EXPECT_FALSE(has_temporary_file(dir));
    base.start_new_message();
    EXPECT_TRUE(has_temporary_file(dir));
  }  // destroying discards the third
  EXPECT_EQ(names_of(dir), std::vector<std::string>{"5.msg"});
}

// Elsewhere it is composed in an unnamed file: the directory shows nothing of it until
// it is saved under its number.
TEST(MsgDirSaving, UnnamedMessageFileShowsOnlyWhenSaved) {
  TempDir dir;
  touch(dir, "5.msg");
  {
    MsgDirBase base;
    open_and_start(base, dir);
    EXPECT_EQ(names_of(dir), std::vector<std::string>{"5.msg"});
    base.start_new_message();  // discards the first
    base.seek_message(5);
    base.read_message_header();  // discards the second
    base.start_new_message();
    base.write_text_line("third");
    EXPECT_EQ(names_of(dir), std::vector<std::string>{"5.msg"});
    ASSERT_EQ(base.save_message(), 0);
    EXPECT_EQ(base.get_message_number(), 6);
    base.start_new_message();
    EXPECT_EQ(names_of(dir), (std::vector<std::string>{"5.msg", "6.msg"}));
  }  // destroying discards the fourth
  EXPECT_EQ(names_of(dir), (std::vector<std::string>{"5.msg", "6.msg"}));
}

}  // namespace
}  // namespace quelp
