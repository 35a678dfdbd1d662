// The remembered resolutions of paths (looked up once a run, looked up again when they
// no longer hold) and directory searches that take entry kinds from the directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string read_through_platform(const std::string& dos_path, uint16_t* code) {
  int fd = -1;
  *code = platform_open(dos_path, 0, &fd);
  if (*code != 0) return "";
  char buf[64] = {};
  uint32_t got = 0;
  platform_read(fd, buf, sizeof buf, &got);
  platform_close(fd);
  return std::string(buf, got);
}

class PathMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_forget_resolved_directories();
    ASSERT_EQ(mkdir(dir.file("Area").c_str(), 0777), 0);
    write_file(dir.file("Area/msg.txt"), "first");
  }
  void TearDown() override { platform_forget_resolved_directories(); }
  std::string dos(const std::string& rest) const { return dir.path() + "\\" + rest; }
  TempDir dir;
};

// Each step through a remembered directory that was renamed to another case variant
// since: the step is done in the directory as it is now, as without the memory.
TEST_F(PathMemory, RememberedDirectoryThatVanishedIsResolvedAgain) {
  uint16_t code = 0;
  ASSERT_EQ(read_through_platform(dos("AREA\\MSG.TXT"), &code), "first");
  ASSERT_EQ(rename(dir.file("Area").c_str(), dir.file("aREA").c_str()), 0);
  EXPECT_EQ(read_through_platform(dos("AREA\\MSG.TXT"), &code), "first");
  EXPECT_EQ(code, 0);

  struct Step {
    const char* what;
    std::function<uint16_t()> run;
  } steps[] = {
      {"create",
       [&] {
         int fd = -1;
         const uint16_t c = platform_create(dos("AREA\\new.txt"), &fd);
         if (c == 0) platform_close(fd);
         return c;
       }},
      {"create new",
       [&] {
         int fd = -1;
         const uint16_t c = platform_create_new(dos("AREA\\fresh.txt"), &fd);
         if (c == 0) platform_close(fd);
         return c;
       }},
      {"make directory", [&] { return platform_make_directory(dos("AREA\\sub")); }},
      {"delete", [&] { return platform_delete(dos("AREA\\new.txt")); }},
      {"sync directory", [&] { return platform_sync_directory_of(dos("AREA\\msg.txt")); }},
      {"find",
       [&] {
         return static_cast<uint16_t>(platform_find(dos("AREA\\*.txt"), 0).size() == 2 ? 0 : 1);
       }},
      {"find names",
       [&] {
         return static_cast<uint16_t>(platform_find_names(dos("AREA\\*.txt"), 0).size() == 2 ? 0
                                                                                             : 1);
       }},
      {"find one",
       [&] {
         return static_cast<uint16_t>(platform_find(dos("AREA\\MSG.TXT"), 0).size() == 1 ? 0 : 1);
       }},
      {"find directory",
       [&] {
         return static_cast<uint16_t>(platform_find(dos("AREA\\Nul"), 0).size() == 1 ? 0 : 1);
       }},
      {"unique name",
       [&] { return static_cast<uint16_t>(platform_unique_name(dos("AREA")).empty() ? 1 : 0); }},
  };
  std::string current = "aREA";
  int round = 0;
  for (const Step& step : steps) {
    // Each step meets a remembered directory that has just gone.
    const std::string next = (round++ % 2 == 0) ? "ArEa" : "aREA";
    ASSERT_EQ(rename(dir.file(current).c_str(), dir.file(next).c_str()), 0);
    current = next;
    EXPECT_EQ(step.run(), 0) << step.what;
  }
  EXPECT_EQ(read_file(dir.file(current + "/msg.txt")), "first");
  EXPECT_TRUE(testing::path_exists(dir.file(current + "/fresh.txt")));
  EXPECT_TRUE(testing::path_exists(dir.file(current + "/sub")));
  EXPECT_FALSE(testing::path_exists(dir.file(current + "/new.txt")));
}

// A file found under another case is remembered as well, and looked for again once it
// is gone.
TEST_F(PathMemory, RememberedFileThatVanishedIsResolvedAgain) {
  uint16_t code = 0;
  ASSERT_EQ(read_through_platform(dos("AREA\\MSG.TXT"), &code), "first");
  ASSERT_EQ(rename(dir.file("Area/msg.txt").c_str(), dir.file("Area/Msg.Txt").c_str()), 0);
  EXPECT_EQ(read_through_platform(dos("AREA\\MSG.TXT"), &code), "first");
  ASSERT_EQ(unlink(dir.file("Area/Msg.Txt").c_str()), 0);
  EXPECT_EQ(read_through_platform(dos("AREA\\MSG.TXT"), &code), "");
  EXPECT_EQ(code, kDosFileNotFound);
  EXPECT_TRUE(platform_find(dos("AREA\\MSG.TXT"), 0).empty());
}

// Names and directories that were not there are never remembered as missing.
TEST_F(PathMemory, NamesThatAppearLaterAreFound) {
  EXPECT_TRUE(platform_find(dos("AREA\\5.MSG"), 0).empty());
  EXPECT_TRUE(platform_find(dos("NEW\\SUB\\*.MSG"), 0).empty());
  uint16_t code = 0;
  read_through_platform(dos("NEW\\SUB\\1.MSG"), &code);
  EXPECT_EQ(code, kDosPathNotFound);

  write_file(dir.file("Area/5.msg"), "five");
  ASSERT_EQ(mkdir(dir.file("new").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(dir.file("new/Sub").c_str(), 0777), 0);
  write_file(dir.file("new/Sub/1.msg"), "one");

  ASSERT_EQ(platform_find(dos("AREA\\5.MSG"), 0).size(), 1u);
  EXPECT_EQ(platform_find(dos("AREA\\5.MSG"), 0).front().name, "5.msg");
  EXPECT_EQ(platform_find_names(dos("NEW\\SUB\\*.MSG"), 0).size(), 1u);
  EXPECT_EQ(read_through_platform(dos("NEW\\SUB\\1.MSG"), &code), "one");
  // A case variant that appeared holds the name.
  EXPECT_TRUE(platform_name_taken(dos("AREA\\5.MSG")));
  EXPECT_EQ(read_file(dir.file("Area/5.msg")), "five");
}

// A remembered directory that now is a file is not used as a directory.
TEST_F(PathMemory, RememberedDirectoryReplacedByAFile) {
  EXPECT_EQ(platform_find(dos("AREA\\*.txt"), 0).size(), 1u);
  ASSERT_EQ(rename(dir.file("Area").c_str(), dir.file("old").c_str()), 0);
  write_file(dir.file("Area"), "");
  EXPECT_TRUE(platform_find(dos("AREA\\*.txt"), 0).empty());
  EXPECT_TRUE(platform_find(dos("AREA\\Nul"), 0).empty());
  int fd = -1;
  EXPECT_EQ(platform_create(dos("AREA\\x.txt"), &fd), kDosPathNotFound);
}

// In a directory too large to read for every name, a short name's case variants are
// looked up one by one; the answer is the one a listing gives.
TEST(LargeDirectory, CaseVariantsOfShortNamesAreFoundAsInAListing) {
  platform_forget_resolved_directories();
  TempDir dir;
  for (int n = 100; n < 1300; ++n) write_file(dir.file(std::to_string(n) + ".msg"), "");
  write_file(dir.file("5.Msg"), "");
  write_file(dir.file("5.MSG"), "");
  write_file(dir.file("7.mSg"), "");
  const std::string names[] = {"5.msg", "5.MSG", "7.MSG", "8.msg", "ab.cd"};
  std::vector<std::string> listed;
  for (const std::string& name : names) {
    platform_forget_resolved_directories();  // so each is found in a listing
    listed.push_back(native_path(dir.file(name)));
  }
  // The numbering of the directory reads it whole; later lookups use the probes.
  ASSERT_EQ(platform_find_names(dir.file("*.msg"), kAttrReadOnly).size(), 1203u);
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(native_path(dir.file(names[i])), listed[i]) << names[i];
  }
  EXPECT_EQ(listed[0], dir.file("5.MSG"));
  EXPECT_EQ(listed[2], dir.file("7.mSg"));
  EXPECT_EQ(listed[3], dir.file("8.msg"));
  EXPECT_TRUE(platform_name_taken(dir.file("7.msg")));
  write_file(dir.file("8.MsG"), "");
  EXPECT_TRUE(platform_name_taken(dir.file("8.msg")));
  EXPECT_FALSE(platform_name_taken(dir.file("9.msg")));
  platform_forget_resolved_directories();
}

// Searches for names only take each entry's kind from the directory, or from stat when
// the directory does not tell it (a link, or a file system without entry types): they
// find the same entries as the full search either way.
TEST(FindNames, SameEntriesAsTheFullSearch) {
  TempDir dir;
  write_file(dir.file("2.msg"), "");
  write_file(dir.file("7.MSG"), "");
  ASSERT_EQ(chmod(dir.file("7.MSG").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir.file("3.msg").c_str(), 0777), 0);
  ASSERT_EQ(symlink("2.msg", dir.file("4.msg").c_str()), 0);
  ASSERT_EQ(symlink("missing", dir.file("5.msg").c_str()), 0);
  ASSERT_EQ(symlink("3.msg", dir.file("8.msg").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("6.msg").c_str(), 0666), 0);
  write_file(dir.file("9.txt"), "");

  const uint8_t masks[] = {kAttrReadOnly | kAttrArchive, kAttrDirectory, kAttrSystem,
                           kAttrDirectory | kAttrSystem};
  for (const bool unknown : {false, true}) {
    platform_faults().unknown_entry_types = unknown;
    for (const uint8_t mask : masks) {
      std::vector<std::string> full, names;
      for (const FoundEntry& e : platform_find(dir.file("*.msg"), mask)) full.push_back(e.name);
      for (const FoundEntry& e : platform_find_names(dir.file("*.msg"), mask)) {
        names.push_back(e.name);
        EXPECT_EQ(e.attributes & ~(kAttrDirectory | kAttrSystem), 0) << e.name;
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, full) << "mask " << int(mask) << (unknown ? " unknown types" : "");
    }
    const std::vector<FoundEntry> ordinary =
        platform_find_names(dir.file("*.msg"), kAttrReadOnly | kAttrArchive);
    std::vector<std::string> found;
    for (const FoundEntry& e : ordinary) found.push_back(e.name);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"2.msg", "4.msg", "7.MSG"}));
  }
  platform_faults().unknown_entry_types = false;
}

}  // namespace
}  // namespace quelp
