// --areas: what the listing says of each area, its aligned lines and its JSON.
#include "tools/areas/area_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/areas/areasbbs_source.h"
#include "test_util.h"
#include "tools/view/view_format.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// Loads a written area list with one *.msg directory that exists, one JAM base that does not and
// one pass-through area, and follows the entries from the source through area_listing to the text
// lines and the JSON. Both outputs are made from the same vector of listings, whose order is that
// of the list file.
TEST(AreaListingTest, WhatIsThereForEachArea) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("msg"));
  const std::string list = dir.file("areas.bbs");
  write_file(list, "Origin\n" + dir.file("msg") + " MSG.AREA\n!" + dir.file("jam") +
                       " JAM.AREA\n#PASS PASS.AREA\n");
  AreasBbsAreaSource source(list);
  ASSERT_EQ(source.load(), std::nullopt);
  std::vector<AreaListing> areas;
  for (const AreaEntry& area : source.areas()) areas.push_back(area_listing(area));
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].state, "exists, writable");
  EXPECT_TRUE(areas[0].postable);
  EXPECT_EQ(areas[1].kind, "JAM base");
  EXPECT_FALSE(areas[1].postable);
  EXPECT_NE(areas[1].state.find("(quelp --create JAM.AREA makes it)"), std::string::npos)
      << areas[1].state;
  EXPECT_EQ(areas[2].kind, "pass-through");
  EXPECT_EQ(areas[2].state, "no base: never posted to");

  const std::vector<std::string> lines = area_listing_lines(source, areas);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Areas of AREASBBS " + list + ": 3 areas");
  // The columns line up: every path starts where the longest tag and kind end.
  const size_t path_column = std::string("PASS.AREA  *.msg directory  ").size();
  // The column is 9 + 2 + 15 + 2 = 28 characters in: the longest tag, the longest kind and two
  // blanks after each. The shorter MSG.AREA gets one blank more.
  EXPECT_EQ(lines[1].substr(0, path_column), "MSG.AREA   *.msg directory  ");
  EXPECT_EQ(lines[3].substr(0, path_column + 2), "PASS.AREA  pass-through     - ");
  EXPECT_NE(lines[3].find(list + ":4  no base: never posted to"), std::string::npos) << lines[3];

  if (json_available()) {
    const std::string json = area_listing_json(source, areas);
    EXPECT_NE(json.find("\"format\": \"AREASBBS\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"tag\": \"JAM.AREA\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"postable\": false"), std::string::npos) << json;
  }
}

}  // namespace
}  // namespace quelp
