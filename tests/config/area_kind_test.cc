// The area list's type text as a kind of base.
#include "config/area_kind.h"

#include <gtest/gtest.h>

namespace quelp {
namespace {

TEST(AreaKindTest, TypeTextNamesTheKind) {
  const struct {
    const char* type;
    BaseKind kind;
  } cases[] = {
      {"JAM", BaseKind::kJam},
      {"jam", BaseKind::kJam},
      {"JAMBASE", BaseKind::kJam},
      {"MSG", BaseKind::kMsgDir},
      {"", BaseKind::kMsgDir},
      {"PASSTHRU", BaseKind::kMsgDir},
      {"ECHO-JAM", BaseKind::kJam},
      {"SQUISH", BaseKind::kSquish},
      {"squish", BaseKind::kSquish},
      {"ECHO-Squish", BaseKind::kSquish},
      // Both words: the JAM base such a line always stood for.
      {"squish,jam", BaseKind::kJam},
      {"SQU", BaseKind::kMsgDir},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base_kind_of_area_type(c.type), c.kind) << c.type;
  }
}

}  // namespace
}  // namespace quelp
