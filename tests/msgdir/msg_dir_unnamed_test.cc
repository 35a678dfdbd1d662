// Saving through an unnamed message file: the number is given by a link that never
// replaces or follows what is there, a file system that refuses unnamed files gets the
// named temporary file instead, and a save cut short before the link leaves nothing.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

std::vector<std::string> names_of(const std::string& dir) {
  return testing::list_dir(dir);
}

// Composes the usual message in a base opened on the directory.
void start_composed(MsgDirBase& base, const std::string& dir) {
  base.set_base_path(dir);
  ASSERT_EQ(base.open_base(), 0);
  base.set_mail_kind(kMailKindNetmail);
  base.start_new_message();
  testing::compose_as_poster(base, PostedMessage{});
}

// The stored bytes apart from the two stamps of the save's own time.
std::string without_stamps(std::string bytes) {
  for (size_t offset : {size_t{kDateWrittenOffset}, size_t{kDateArrivedOffset}}) {
    if (bytes.size() >= offset + 4) bytes.replace(offset, 4, 4, '\0');
  }
  return bytes;
}

// A link planted at the number the save is about to take, after the directory was
// numbered: the link is refused as a taken number, neither followed nor replaced, and
// the message goes to the next number.
TEST(MsgDirUnnamed, PlantedLinkAtTheNumberIsNeitherFollowedNorReplaced) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    TempDir dir;
    TempDir elsewhere;
    const std::string victim = elsewhere.file("victim");
    if (!dangling) testing::write_file(victim, "not yours");
    MsgDirBase base;
    start_composed(base, dir.path());
    platform_faults().before_link = [&] {
      platform_faults().before_link = nullptr;
      ASSERT_EQ(symlink(victim.c_str(), dir.file("2.msg").c_str()), 0);
    };
    const uint16_t status = base.save_message();
    platform_faults().before_link = nullptr;
    ASSERT_EQ(status, 0);
    EXPECT_EQ(base.get_message_number(), 3);
    struct stat st;
    ASSERT_EQ(lstat(dir.file("2.msg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    if (dangling) {
      EXPECT_FALSE(testing::path_exists(victim));
    } else {
      EXPECT_EQ(testing::read_file(victim), "not yours");
    }
    EXPECT_EQ(names_of(dir.path()), (std::vector<std::string>{"2.msg", "3.msg"}));
    EXPECT_GT(testing::read_file(dir.file("3.msg")).size(), size_t{kHeaderSize});
  }
}

// A name taken in another case counts as taken for the link as well.
TEST(MsgDirUnnamed, CaseVariantAtTheNumberIsTaken) {
  TempDir dir;
  MsgDirBase base;
  start_composed(base, dir.path());
  platform_faults().before_link = [&] {
    platform_faults().before_link = nullptr;
    testing::write_file(dir.file("2.MSG"), "other program's message");
  };
  const uint16_t status = base.save_message();
  platform_faults().before_link = nullptr;
  ASSERT_EQ(status, 0);
  EXPECT_EQ(base.get_message_number(), 3);
  EXPECT_EQ(testing::read_file(dir.file("2.MSG")), "other program's message");
}

// Where unnamed files are refused (the errnos a file system without them gives), the
// message is composed in a named temporary file and stored with the same bytes.
TEST(MsgDirUnnamed, RefusedUnnamedFileFallsBackToTheNamedTemporaryFile) {
  TempDir reference_dir;
  {
    MsgDirBase base;
    start_composed(base, reference_dir.path());
    EXPECT_TRUE(names_of(reference_dir.path()).empty());
    ASSERT_EQ(base.save_message(), 0);
  }
  const std::string reference = without_stamps(testing::read_file(reference_dir.file("2.msg")));
  for (const int err : {EOPNOTSUPP, EISDIR, EINVAL}) {
    SCOPED_TRACE(err);
    TempDir dir;
    platform_faults().unnamed_file_errno = err;
    MsgDirBase base;
    start_composed(base, dir.path());
    const std::vector<std::string> composing = names_of(dir.path());
    const uint16_t status = base.save_message();
    platform_faults().unnamed_file_errno = 0;
    ASSERT_EQ(composing.size(), 1u);
    EXPECT_EQ(composing.front().rfind("quelp-", 0), 0u);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(names_of(dir.path()), std::vector<std::string>{"2.msg"});
    EXPECT_EQ(without_stamps(testing::read_file(dir.file("2.msg"))), reference);
  }
}

// A save that ends after the message was written and synced, before it has its number,
// leaves nothing in the directory; a named temporary file would stay there.
TEST(MsgDirUnnamed, SaveCutShortBeforeTheLinkLeavesNothing) {
  TempDir dir;
  testing::write_file(dir.file("7.msg"), "other program's message");
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    MsgDirBase base;
    base.set_base_path(dir.path());
    if (base.open_base() != 0) _exit(1);
    base.set_mail_kind(kMailKindNetmail);
    base.start_new_message();
    testing::compose_as_poster(base, PostedMessage{});
    platform_faults().before_link = [] { _exit(42); };
    base.save_message();
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(names_of(dir.path()), std::vector<std::string>{"7.msg"});
}

}  // namespace
}  // namespace quelp
