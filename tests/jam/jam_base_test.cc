// JamBase opening, creation and the base-level answers.
#include "jam/jam_base.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "jam_test_util.h"

namespace quelp {
namespace {

using testing::BaseFiles;
using testing::read_base_files;
using testing::TempDir;

// Counts the descriptors the process has open, one entry of the Linux directory /proc/self/fd
// each, skipping "." and "..". The descriptor that opendir holds is counted too, so a result is
// one higher than the caller's own total; this cancels out because the tests only compare one
// count with another.
int open_descriptor_count() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

TEST(JamBaseCreateTest, FreshBaseHasExactHeaderAndThreeEmptyFiles) {
  TempDir dir;
  const std::string stem = dir.file("Echo");
  const uint32_t before = static_cast<uint32_t>(time(nullptr));
  JamBase base;
  base.set_base_path(stem);
  EXPECT_FALSE(base.base_exists());
  ASSERT_EQ(base.create_base(0, 0), 0);
  EXPECT_TRUE(base.base_exists());

  // The whole listing is compared, so a stray fifth file would fail the test as surely as a
  // missing one.
  EXPECT_EQ(testing::list_dir(dir.path()),
            (std::vector<std::string>{"Echo.jdt", "Echo.jdx", "Echo.jhr", "Echo.jlr"}));
  const BaseFiles f = read_base_files(stem);
  ASSERT_EQ(f.jhr.size(), 1024u);
  EXPECT_TRUE(f.jdt.empty());
  EXPECT_TRUE(f.jdx.empty());
  EXPECT_TRUE(f.jlr.empty());
  const JamBaseHeader h = testing::stored_base_header(f);
  EXPECT_EQ(h.signature, kJamSignature);
  // Local time taken as if it were UTC: within a day of the UTC clock.
  EXPECT_NEAR(static_cast<double>(h.date_created), static_cast<double>(before), 86400.0);
  EXPECT_EQ(h.mod_counter, 0u);
  EXPECT_EQ(h.active_msgs, 0u);
  EXPECT_EQ(h.password_crc, 0xFFFFFFFFu);
  EXPECT_EQ(h.base_msg_num, 1u);
  for (uint8_t b : h.reserved) ASSERT_EQ(b, 0);

  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.highest_message_number(), 0);
  EXPECT_EQ(base.count_messages(), 0);
  // Number 1 equals base_msg_num, the number the first message will get, yet no message has it so
  // far; the seek must report that instead of accepting the number.
  base.seek_message(1);
  EXPECT_FALSE(base.seek_found());
  EXPECT_EQ(base.seek_last_message(), 0);
  EXPECT_EQ(base.close_base(), 0);
}

TEST(JamBaseCreateTest, MakesMissingDirectories) {
  TempDir dir;
  // Three directory levels are missing here, so creating just the last one would not be enough.
  const std::string stem = dir.path() + "/a/b/c/area";
  JamBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.create_base(0, 0), 0);
  EXPECT_EQ(testing::read_file(stem + ".jhr").size(), 1024u);
  EXPECT_TRUE(testing::path_exists(stem + ".jdx"));
}

TEST(JamBaseCreateTest, RefusesToOverwriteAnExistingBase) {
  TempDir dir;
  const std::string stem = dir.file("area");
  testing::make_base(stem);
  // The header is overwritten with bytes that carry no valid signature, plus data behind the 1024.
  // Refusal therefore has to rest on the file being there, not on its content, and a rewritten
  // header would show in the comparison below.
  testing::write_file(stem + ".jhr", std::string(1024, 'x') + "message data");
  const BaseFiles before = read_base_files(stem);
  JamBase base;
  base.set_base_path(stem);
  EXPECT_EQ(base.create_base(0, 0), kDosFileExists);
  EXPECT_EQ(read_base_files(stem), before);
}

// Any one of the four files left behind refuses the creation, whatever the case of its
// name, and nothing on disk changes.
TEST(JamBaseCreateTest, RefusesWhenAnyFileOfTheBaseExists) {
  for (const char* name : {"area.jhr", "area.JDT", "area.jdx", "Area.jlr"}) {
    TempDir dir;
    testing::write_file(dir.file(name), "left behind");
    JamBase base;
    base.set_base_path(dir.file("area"));
    EXPECT_EQ(base.create_base(0, 0), kDosFileExists) << name;
    EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{name});
    EXPECT_EQ(testing::read_file(dir.file(name)), "left behind");
  }
}

// A name taken by something the existence test does not see (here a directory) fails
// the creation, and the files made before it are removed again.
TEST(JamBaseCreateTest, FailureRemovesTheFilesItMade) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("area.jdt"));
  JamBase base;
  base.set_base_path(dir.file("area"));
  EXPECT_EQ(base.create_base(0, 0), kDosFileExists);
  // The directory that was in the way must survive the cleanup: creation may remove what it made
  // itself, not what it found.
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"area.jdt"});
}

TEST(JamBaseOpenTest, MissingBaseGivesNotFoundAndLeavesNothingOpen) {
  TempDir dir;
  const int descriptors = open_descriptor_count();
  {
    JamBase base;
    base.set_base_path(dir.file("none"));
    EXPECT_FALSE(base.base_exists());
    EXPECT_EQ(base.open_base(), kDosFileNotFound);
  }
  // Counted after the object is destroyed, so this covers the failed open and the destructor
  // together.
  EXPECT_EQ(open_descriptor_count(), descriptors);
  EXPECT_TRUE(testing::list_dir(dir.path()).empty());  // nothing is created
}

TEST(JamBaseOpenTest, LaterFailureClosesWhatWasOpened) {
  TempDir dir;
  const std::string stem = dir.file("area");
  testing::make_base(stem);
  const struct {
    const char* remove;
    uint16_t code;
  } cases[] = {{".jdt", kDosFileNotFound}, {".jdx", kDosFileNotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remove);
    testing::make_base(dir.file("x"));
    std::filesystem::remove(dir.file("x") + c.remove);
    const int descriptors = open_descriptor_count();
    JamBase base;
    base.set_base_path(dir.file("x"));
    EXPECT_EQ(base.open_base(), c.code);
    // Here the object is still alive, so open_base itself must have closed the files it opened
    // before the missing one; the destructor has not run yet.
    EXPECT_EQ(open_descriptor_count(), descriptors);
    // Removing a path that does not exist just returns false, so the extension already deleted for
    // this case needs no special treatment. The next round then starts without files named x.
    for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"})
      std::filesystem::remove(dir.file("x") + ext);
  }
}

TEST(JamBaseOpenTest, ShortHeaderFileGives100) {
  TempDir dir;
  const std::string stem = dir.file("area");
  testing::make_base(stem);
  // One byte less than the 1024-byte base header: the file opens, but the header cannot be read in
  // full.
  testing::write_file(stem + ".jhr", std::string(1023, '\0'));
  const int descriptors = open_descriptor_count();
  JamBase base;
  base.set_base_path(stem);
  EXPECT_EQ(base.open_base(), kDosReadPastEnd);
  EXPECT_EQ(open_descriptor_count(), descriptors);
}

TEST(JamBaseOpenTest, FindsFilesWhateverTheirCase) {
  TempDir dir;
  testing::make_base(dir.file("area"));
  for (const char* ext : {"jhr", "jdt", "jdx", "jlr"}) {
    std::string upper = ext;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    // Both stem and extension become upper case. The base path below uses the stem AREA as it is
    // on disk, so the extensions are what the lookup has to match without regard to case.
    std::filesystem::rename(dir.file("area.") + ext, dir.file("AREA.") + upper);
  }
  JamBase base;
  base.set_base_path(dir.file("AREA"));
  EXPECT_TRUE(base.base_exists());
  ASSERT_EQ(base.open_base(), 0);
  base.set_mail_kind(kMailKindEcho);
  base.start_new_message();
  base.set_to_name("All");
  base.write_text_line("hello");
  EXPECT_EQ(base.save_message(), 0);
  base.close_base();
  // The existing upper-case files were used; no lower-case ones appeared.
  EXPECT_EQ(testing::list_dir(dir.path()),
            (std::vector<std::string>{"AREA.JDT", "AREA.JDX", "AREA.JHR", "AREA.JLR"}));
  EXPECT_EQ(testing::read_file(dir.file("AREA.JDT")), "hello\r");
}

TEST(JamBaseOpenTest, BasePathKeepsItsFirst124Characters) {
  TempDir dir;
  const std::string head = dir.path() + "/";
  // The path is built to be exactly 130 characters long, six over the limit. If head took 20
  // characters, 110 letters would be passed and 104 kept. Both subtractions are unsigned, so the
  // temporary directory's path must stay shorter than 124 characters.
  const std::string stem = head + std::string(130 - head.size(), 'a');
  JamBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.create_base(0, 0), 0);
  const std::string kept = std::string(124 - head.size(), 'a');
  EXPECT_EQ(testing::list_dir(dir.path()),
            (std::vector<std::string>{kept + ".jdt", kept + ".jdx", kept + ".jhr", kept + ".jlr"}));
  // Opening applies the same cut as creation, so the full-length path set above still leads to the
  // shortened files.
  EXPECT_EQ(base.open_base(), 0);
}

TEST(JamBaseOpenTest, OpeningTwiceDoesNotLeakDescriptors) {
  TempDir dir;
  testing::make_base(dir.file("area"));
  JamBase base;
  base.set_base_path(dir.file("area"));
  ASSERT_EQ(base.open_base(), 0);
  // Taken after the first open, not before it: the second open may replace the descriptors of the
  // first but must not add to them.
  const int descriptors = open_descriptor_count();
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(open_descriptor_count(), descriptors);
}

TEST(JamBaseTest, DestroyClosesAnOpenBase) {
  TempDir dir;
  testing::make_base(dir.file("area"));
  const int descriptors = open_descriptor_count();
  {
    JamBase base;
    base.set_base_path(dir.file("area"));
    ASSERT_EQ(base.open_base(), 0);
    // An open base holds three descriptors although it consists of four files.
    EXPECT_EQ(open_descriptor_count(), descriptors + 3);
  }
  EXPECT_EQ(open_descriptor_count(), descriptors);
}

// None of these answers needs a base path or an open base. The return receipt flag stays false
// even after it is set, so callers cannot use it to store anything.
TEST(JamBaseTest, FixedAnswers) {
  JamBase base;
  EXPECT_TRUE(base.always_true());
  EXPECT_EQ(base.always_zero(), 0);
  EXPECT_FALSE(base.is_return_receipt());
  base.set_is_return_receipt(true);
  EXPECT_FALSE(base.is_return_receipt());
  EXPECT_EQ(base.last_error(), 0);
  EXPECT_FALSE(base.is_line_continued());
}

}  // namespace
}  // namespace quelp
