// Reading a JAM base written byte by byte as other FidoNet programs write one: first
// message number 10, a message to an empty recipient, messages deleted in the header only
// and in header and index, and an index record pointing beyond the header file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jam_test_util.h"
#include "support/date_time.h"

namespace quelp {
namespace {

using testing::ForeignMessage;
using testing::subfield;
using testing::TempDir;
using testing::write_foreign_base;

class ForeignJamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stem_ = dir_.file("foreign");
    write_foreign_base(stem_, 10,
                       {
                           {"Sysop", "ten"},                              // 10
                           {"", "eleven, to nobody"},                     // 11
                           {"Sysop", "twelve", kJamAttrDeleted},          // 12
                           {"Sysop", "thirteen", kJamAttrDeleted, true},  // 13
                           {"All", "fourteen"},                           // 14
                           {"All", "fifteen", 0, false, true},            // 15
                           {"sysop", "sixteen", kJamAttrReceived},        // 16
                           {"SYSOP", "seventeen"},                        // 17
                           // The records of 18 and 19 point into the base header.
                           {"All", "eighteen", 0, false, false, true},  // 18
                           {"", "nineteen", 0, false, false, true},     // 19
                       });
    base_.set_base_path(stem_);
    ASSERT_EQ(base_.open_base(), 0);
  }

  TempDir dir_;
  std::string stem_;
  JamBase base_;
};

TEST_F(ForeignJamTest, WalkFindsEveryMessageWithAHeaderDeletedOnesMarked) {
  struct Seen {
    uint32_t number;
    std::string to;
    bool deleted;
    bool operator==(const Seen&) const = default;
  };
  const std::vector<Seen> expected = {{10, "Sysop", false}, {11, "", false},
                                      {12, "Sysop", true},  {14, "All", false},
                                      {16, "sysop", false}, {17, "SYSOP", false}};
  std::vector<Seen> forward;
  for (base_.seek_message(1); base_.seek_found(); base_.seek_next()) {
    base_.read_message_header();
    EXPECT_EQ(base_.last_error(), 0);
    forward.push_back({base_.get_message_number(), base_.get_to_name(), base_.is_deleted()});
  }
  EXPECT_EQ(forward, expected);
  std::vector<Seen> backward;
  // 18 and 19 are no messages, so a walk back starts at 17.
  EXPECT_EQ(base_.highest_message_number(), 19u);
  EXPECT_EQ(base_.seek_last_message(), 17);
  for (; base_.seek_found(); base_.seek_prev()) {
    base_.read_message_header();
    backward.insert(backward.begin(),
                    {base_.get_message_number(), base_.get_to_name(), base_.is_deleted()});
  }
  EXPECT_EQ(backward, expected);
}

TEST_F(ForeignJamTest, SearchPassesOverDeletedReceivedAndAbsentMessages) {
  std::vector<uint32_t> found;
  for (base_.start_addressee_search("Sysop", "all"); base_.search_found(); base_.search_next()) {
    found.push_back(base_.get_message_number());
  }
  EXPECT_EQ(found, (std::vector<uint32_t>{10, 14, 17}));
  base_.start_addressee_search("nobody", "");
  ASSERT_TRUE(base_.search_found());
  EXPECT_EQ(base_.get_message_number(), 11);
  EXPECT_EQ(base_.get_to_name(), "");
  base_.search_next();
  EXPECT_FALSE(base_.search_found());
}

TEST_F(ForeignJamTest, MessageToNobodyReadsWhole) {
  base_.seek_message(11);
  base_.read_message_header();
  ASSERT_EQ(base_.last_error(), 0);
  EXPECT_EQ(base_.get_message_number(), 11);
  EXPECT_EQ(base_.get_from_name(), "Foreign Writer");
  EXPECT_EQ(base_.get_subject(), "eleven, to nobody");
  base_.rewind_text();
  EXPECT_EQ(base_.read_text_line(79), "Text of eleven, to nobody");
}

// An index record pointing into the base header's 1024 bytes, or beyond the header file,
// is damage: its number holds no message for a seek, the search or a read by position.
TEST_F(ForeignJamTest, RecordsIntoTheBaseHeaderOrBeyondTheFileAreNoMessages) {
  base_.seek_message(15);
  base_.read_message_header();
  EXPECT_EQ(base_.get_message_number(), 16);
  for (uint32_t number : {15u, 18u, 19u}) {
    SCOPED_TRACE(number);
    base_.seek_message(10);
    base_.read_message_header();  // a message loaded before leaves nothing behind
    base_.set_position(number);
    base_.read_message_header();
    EXPECT_EQ(base_.last_error(), kJamInvalidData);
    EXPECT_EQ(base_.get_message_number(), 0);
    EXPECT_EQ(base_.get_subject(), "");
    EXPECT_EQ(base_.get_date_text(), "");
  }
  base_.seek_message(18);
  EXPECT_FALSE(base_.seek_found());
  base_.start_addressee_search("", "");
  EXPECT_EQ(base_.get_message_number(), 11);  // 19, to nobody too, is passed over
  base_.search_next();
  EXPECT_FALSE(base_.search_found());
}

// A tosser's message: names up to JAM's 100 bytes, the zone offset, SEEN-BY and PATH
// subfields, and more control data than a few lines: each comes back as its line, whole.
TEST(ForeignJamSubfields, ReadBackAsTheLinesTheyStandFor) {
  TempDir dir;
  const std::string stem = dir.file("tossed");
  const std::string long_name = std::string(60, 'N') + std::string(40, 'n');
  std::string seen_by;
  std::vector<std::string> expected = {"\x01MSGID: 2:5020/1 0b2d88c0", "\x01TZUTC: 0300",
                                       "\x01" + std::string(300, 'k')};
  for (int i = 0; i < 40; ++i) {
    const std::string nodes = "5020/" + std::to_string(1000 + i) + std::string(60, ' ') + "5021/1";
    seen_by += subfield(kJamSubSeenBy, nodes);
    expected.push_back("SEEN-BY: " + nodes);
  }
  expected.push_back("\x01PATH: 5020/1 9999");
  expected.push_back("Text of tossed");
  testing::ForeignContent content;
  content.from = long_name;
  content.more_subfields = subfield(kJamSubMsgid, "2:5020/1 0b2d88c0") +
                           subfield(kJamSubTzutc, "0300") +
                           subfield(kJamSubKludge, std::string(300, 'k')) + seen_by +
                           subfield(kJamSubPath, "5020/1 9999");
  write_foreign_base(stem, 1, {{long_name + "cut", "tossed"}}, content);
  JamBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  base.seek_message(1);
  base.read_message_header();
  ASSERT_EQ(base.last_error(), 0);
  EXPECT_EQ(base.get_from_name(), long_name);
  EXPECT_EQ(base.get_to_name(), long_name);
  base.rewind_text();
  std::vector<std::string> lines;
  for (int guard = 0; guard < 100 && !base.is_end_of_text(); ++guard) {
    lines.push_back(base.read_stored_line());
  }
  EXPECT_EQ(lines, expected);
}

// The reader's time text keeps its blank-padded hour; a listing shows it zero-padded, as
// a *.MSG base gives it.
TEST_F(ForeignJamTest, TimeTextAndItsZeroPaddedForm) {
  base_.seek_message(10);
  base_.read_message_header();
  EXPECT_EQ(base_.get_date_text(), "03-09-25");
  EXPECT_EQ(base_.get_time_text(), " 8:07");
  EXPECT_EQ(zero_padded_time(base_.get_time_text()), "08:07");
}

}  // namespace
}  // namespace quelp
