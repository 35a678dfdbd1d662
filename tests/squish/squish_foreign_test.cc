// A Squish base as other programs leave one: free frames, a frame being updated, an
// index slot a writer has counted but not filled, frames with room to spare, filler
// records behind the index, offsets into the base header or past the file. Read right,
// and posted into without touching what is not this program's.
#include <gtest/gtest.h>

#include "squish_test_util.h"

namespace quelp {
namespace {

using testing::ForeignFrame;
using testing::SquishFiles;
using testing::TempDir;

std::vector<ForeignFrame> mixed_frames() {
  std::vector<ForeignFrame> frames(6);
  frames[0].subject = "One";
  frames[0].control = "\x01MSGID: 2:5020/1 00000001";
  frames[0].text = "First\rSEEN-BY: 5020/1\r\x01PATH: 5020/1\r";
  frames[1].subject = "Freed";
  frames[1].frame_type = kSquishFrameFree;
  frames[1].indexed = false;
  frames[1].text = "old text of a deleted message\r";
  frames[2].subject = "Two";
  frames[2].to = "Sysop";
  frames[2].slack = 100;  // a frame reused for a shorter message
  frames[2].text = std::string("Second\r\0\0", 9);
  frames[2].gap_before = true;
  frames[3].subject = "Being updated";
  frames[3].frame_type = kSquishFrameUpdating;
  frames[4].subject = "Also freed";
  frames[4].frame_type = kSquishFrameFree;
  frames[4].indexed = false;
  frames[5].subject = "Three";
  frames[5].text = "Third\r";
  return frames;
}

TEST(SquishForeignTest, ReadsTheMessagesAndNothingElse) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  const testing::ForeignBase b = testing::build_foreign_base(mixed_frames(), 3);
  ASSERT_EQ(b.header.num_msg, 5u);  // four frames on the list and the gap
  testing::write_squish_files(stem, b.files);
  EXPECT_EQ(testing::read_all_messages(stem),
            (std::vector<std::string>{
                "One|All|\x01MSGID: 2:5020/1 00000001\nFirst\nSEEN-BY: 5020/1\n\x01PATH: 5020/1\n",
                "Two|Sysop|Second\n", "Three|All|Third\n"}));
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  // The numbers are the index's slots: the gap is 2, the frame being updated 4.
  std::vector<uint32_t> numbers;
  for (base.seek_message(0); base.seek_found(); base.seek_next())
    numbers.push_back(base.get_position());
  EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 3, 5}));
  base.seek_message(2);
  EXPECT_EQ(base.get_position(), 3u);
  base.read_message_header();
  EXPECT_EQ(base.get_subject(), "Two");
  EXPECT_EQ(base.get_from_name(), "Foreign Writer");
  EXPECT_EQ(base.get_orig_address(), (FidoAddress{2, 5020, 1, 0}));
  EXPECT_EQ(base.get_date_text(), "03-09-25");
  EXPECT_EQ(base.get_time_text(), " 8:07");
  EXPECT_EQ(base.highest_message_number(), 5u);
}

TEST(SquishForeignTest, PostingAppendsAndLeavesTheFreeListAlone) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  const testing::ForeignBase b = testing::build_foreign_base(mixed_frames(), 3);
  testing::write_squish_files(stem, b.files);
  testing::SquishPost m;
  m.subject = "Four";
  ASSERT_EQ(testing::post_squish(stem, m), 0);
  const SquishFiles f = testing::read_squish_files(stem);
  const SquishBaseHeader h = testing::stored_squish_header(f);
  EXPECT_EQ(h.num_msg, 6u);
  EXPECT_EQ(h.uid, b.header.uid + 1);
  EXPECT_EQ(h.free_frame, b.header.free_frame);
  EXPECT_EQ(h.last_free_frame, b.header.last_free_frame);
  EXPECT_EQ(h.begin_frame, b.header.begin_frame);
  EXPECT_EQ(h.last_frame, b.header.end_frame);
  // Everything before the new frame is as it was, but for the old last frame's link.
  std::string expected = b.files.sqd;
  put_u32(reinterpret_cast<uint8_t*>(expected.data()) + b.header.last_frame + 4,
          b.header.end_frame);
  EXPECT_EQ(f.sqd.substr(256, b.header.end_frame - 256), expected.substr(256));
  // The filler records behind the index: the new record takes the slot after num_msg.
  const auto index = testing::stored_squish_index(f);
  ASSERT_EQ(index.size(), 8u);
  EXPECT_EQ(index[5],
            (SquishIndexRecord{b.header.end_frame, b.header.uid, squish_name_hash("All")}));
  EXPECT_EQ(index[6], SquishIndexRecord{});
  EXPECT_EQ(testing::read_all_messages(stem).size(), 4u);
}

TEST(SquishForeignTest, OffsetsThatPointWhereNoFrameCanBe) {
  const struct {
    const char* what;
    uint32_t offset;
  } cases[] = {{"into the base header", 20}, {"zero", 0},
               {"past the end", 0x00100000}, {"at the end", 0},
               {"not a frame", 300},         {"top", 0xFFFFFFF0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string stem = dir.file("echo");
    std::vector<ForeignFrame> frames(2);
    frames[0].subject = "Good";
    frames[1].subject = "Damaged";
    testing::ForeignBase b = testing::build_foreign_base(frames);
    const uint32_t offset = std::string(c.what) == "at the end" ? b.header.end_frame : c.offset;
    put_u32(reinterpret_cast<uint8_t*>(b.files.sqi.data()) + 12, offset);
    testing::write_squish_files(stem, b.files);
    EXPECT_EQ(testing::read_all_messages(stem), std::vector<std::string>{"Good|All|"});
  }
}

// A base whose frame list is broken at its end is not written into: linking a new frame
// would have to write where no frame header is.
TEST(SquishForeignTest, BrokenListRefusesTheSaveAndChangesNothing) {
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"last_frame into nothing", 108, 0x00100000}, {"last_frame not a frame", 108, 300},
      {"last_frame into the header", 108, 4},       {"begin_frame lost", 104, 0},
      {"end_frame inside the header", 120, 100},    {"the frame list without its last", 108, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string stem = dir.file("echo");
    testing::ForeignBase b = testing::build_foreign_base(std::vector<ForeignFrame>(2));
    put_u32(reinterpret_cast<uint8_t*>(b.files.sqd.data()) + c.at, c.value);
    testing::write_squish_files(stem, b.files);
    EXPECT_EQ(testing::post_squish(stem, testing::SquishPost{}), kSquishInvalidData);
    EXPECT_EQ(testing::read_squish_files(stem), b.files);
  }
}

}  // namespace
}  // namespace quelp
