// The base of each kind, made for a path: which files it opens, that read-only access
// writes nothing, and the kind found at a path.
#include "bases/make_base.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bases/base_creation.h"
#include "bases/base_location.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::list_dir;
using testing::TempDir;

// The three bases lie side by side under different names, so a kind that took another's files for
// its own would show up in the checks at the end.
TEST(MakeBaseTest, EachKindOpensTheBaseMadeForIt) {
  TempDir dir;
  ASSERT_EQ(make_new_base(BaseKind::kJam, dir.file("echo")), 0);
  // The directory is made with a slash at its end and opened below without one; both forms must
  // lead to the same base.
  ASSERT_EQ(make_new_base(BaseKind::kMsgDir, dir.file("local/")), 0);
  ASSERT_EQ(make_new_base(BaseKind::kSquish, dir.file("squish")), 0);
  const struct {
    BaseKind kind;
    std::string path;
  } cases[] = {{BaseKind::kJam, dir.file("echo")},
               {BaseKind::kMsgDir, dir.file("local")},
               {BaseKind::kSquish, dir.file("squish")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(kind_of_base_at(c.path), c.kind);
    // Each round makes a new object on the same files and closes it before the next, so the
    // read-only round opens a base that posting access has already opened and closed.
    for (BaseAccess access : {BaseAccess::kPosting, BaseAccess::kReadOnly}) {
      std::unique_ptr<MessageBase> base = make_base(c.kind, c.path, access);
      EXPECT_TRUE(base->base_exists());
      EXPECT_EQ(base->open_base(), 0);
      EXPECT_EQ(base->count_messages(), 0u);
      base->close_base();
    }
  }
  // The other kind finds no base of its own there.
  EXPECT_FALSE(
      make_base(BaseKind::kMsgDir, dir.file("echo"), BaseAccess::kReadOnly)->base_exists());
  // Something does exist at this path, namely the *.msg directory, but that does not make it a JAM
  // base.
  EXPECT_FALSE(make_base(BaseKind::kJam, dir.file("local"), BaseAccess::kReadOnly)->base_exists());
  EXPECT_FALSE(
      make_base(BaseKind::kSquish, dir.file("echo"), BaseAccess::kReadOnly)->base_exists());
  EXPECT_EQ(kind_of_base_at(dir.file("nothing")), std::nullopt);
}

// All kinds try the same absent path, and the directory is listed once after the loop, so a file
// or directory left behind by one of them fails the test.
TEST(MakeBaseTest, ReadOnlyAccessWritesNothing) {
  TempDir dir;
  for (BaseKind kind : all_base_kinds()) {
    std::unique_ptr<MessageBase> base = make_base(kind, dir.file("absent"), BaseAccess::kReadOnly);
    EXPECT_NE(base->open_base(), 0);
  }
  EXPECT_TRUE(list_dir(dir.path()).empty());
}

// One leftover file is an obstacle even when the rest of the base is missing, and it is reported
// with its full path.
TEST(MakeBaseTest, NewBaseIsRefusedWhereAPartOfOneIs) {
  TempDir dir;
  testing::write_file(dir.file("echo.jdx"), "");
  const NewBaseObstacle jam = new_base_obstacle(BaseKind::kJam, dir.file("echo"));
  EXPECT_EQ(jam.existing, std::vector<std::string>{dir.file("echo.jdx")});
  // A Squish base's last-read file alone is part enough.
  testing::write_file(dir.file("sq.sql"), "");
  const NewBaseObstacle squish = new_base_obstacle(BaseKind::kSquish, dir.file("sq"));
  EXPECT_EQ(squish.existing, std::vector<std::string>{dir.file("sq.sql")});
  // For a *.msg base the directory itself is what would be made, so the missing one reported is
  // its parent: "missing/local/" gives "missing", with the slash at the end not counted as a
  // level.
  const NewBaseObstacle dir_in_missing =
      new_base_obstacle(BaseKind::kMsgDir, dir.file("missing/local/"));
  EXPECT_TRUE(dir_in_missing.existing.empty());
  EXPECT_EQ(dir_in_missing.missing_directory, dir.file("missing"));
  // Asking for obstacles makes nothing: the directory "missing" has not appeared.
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"echo.jdx", "sq.sql"}));
}

}  // namespace
}  // namespace quelp
