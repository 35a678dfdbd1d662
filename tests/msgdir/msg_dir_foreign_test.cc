// Reading a *.MSG directory as other FidoNet programs leave it: a tosser's high-water
// mark in 1.msg, zero-padded and upper-case names, gaps, and a message gone since the scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "msg_dir_test_util.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/stored_message.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;

// Built with a count because a plain "\0" literal would convert to an empty string. It ends each
// stored text, and used alone it gives a message without any text line.
const std::string kNul(1, '\0');

// Cost, reply links, nets, nodes and attributes are all non-zero here, so the failed-load test can
// tell a cleared field from one left over from the message before. No zone is set, so the
// addresses read back take theirs from the base's default zone.
StoredHeader header(const std::string& to, const std::string& subject, const std::string& date) {
  StoredHeader h;
  h.from_name = "Tosser Program";
  h.to_name = to;
  h.subject = subject;
  h.date_field = date;
  h.orig_net = 10;
  h.orig_node = 20;
  h.dest_net = 30;
  h.dest_node = 40;
  h.cost = 7;
  h.reply_to = 5;
  h.first_reply = 9;
  h.attributes = kMsgPrivate | kMsgLocal | kMsgKillSent;
  return h;
}

// 1.msg (the high-water mark), 2.MSG, 7.msg and 0013.msg, with gaps between them.
class ForeignDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_stored_message(dir_, "1.msg", header("All", "HighWater mark", ""), kNul);
    testing::write_stored_message(
        dir_, "2.MSG", header("All", "Upper-case name", "01 Feb 97  10:11:12"), "two\r" + kNul);
    // This date has a weekday and no seconds, unlike the two other dated messages; it must still
    // read back as 14:07.
    testing::write_stored_message(
        dir_, "7.msg", header("Sysop", "Plain name", "Tue 05 Mar 96 14:07"), "seven\r" + kNul);
    testing::write_stored_message(dir_, "0013.msg",
                                  header("All", "Zero-padded name", "24 Dec 26  03:04:05"),
                                  "thirteen\r" + kNul);
    base_.set_base_path(dir_.path());
    base_.set_default_zone(2);
    // The scan happens here, so a file added or removed later in a test is not known to the base
    // until it is opened again.
    ASSERT_EQ(base_.open_base(), 0);
  }

  // Starts below the lowest number and steps up until a seek finds nothing, so the result holds
  // the numbers in the order the base gives them. It moves the base's position.
  std::vector<int32_t> walk_forward() {
    std::vector<int32_t> numbers;
    base_.set_position(0);
    for (base_.seek_next(); base_.seek_found(); base_.seek_next()) {
      numbers.push_back(base_.get_message_number());
    }
    return numbers;
  }

  TempDir dir_;
  MsgDirBase base_;
};

TEST_F(ForeignDirTest, WalkPassesOverTheHighWaterMarkBothWays) {
  EXPECT_EQ(walk_forward(), (std::vector<int32_t>{2, 7, 13}));
  std::vector<int32_t> backward;
  // Any start above 13 would do, as the first step back has to land on the highest message.
  base_.set_position(32000);
  for (base_.seek_prev(); base_.seek_found(); base_.seek_prev()) {
    backward.push_back(base_.get_message_number());
  }
  EXPECT_EQ(backward, (std::vector<int32_t>{13, 7, 2}));
  // No message has number 0, so the seek goes up to the next one, which is 2 and not the mark in
  // 1.msg.
  base_.seek_message(0);
  EXPECT_EQ(base_.get_message_number(), 2);
  EXPECT_EQ(base_.seek_last_message(), 13);
  // The base still holds four files of messages.
  EXPECT_EQ(base_.count_messages(), 4);
  EXPECT_EQ(base_.highest_message_number(), 13);
}

TEST_F(ForeignDirTest, HighWaterMarkStillLoadsByItsNumber) {
  // Asking for exactly 1 is what reaches the mark; stepping back from 2 finds nothing, although
  // 1.msg is there.
  base_.seek_message(1);
  ASSERT_TRUE(base_.seek_found());
  EXPECT_EQ(base_.get_message_number(), 1);
  base_.read_message_header();
  EXPECT_EQ(base_.get_subject(), "HighWater mark");
  EXPECT_FALSE(base_.is_deleted());
  base_.seek_next();
  EXPECT_EQ(base_.get_message_number(), 2);
  base_.seek_prev();
  EXPECT_FALSE(base_.seek_found());
}

TEST_F(ForeignDirTest, HighWaterMarkAloneIsNoMessageToWalk) {
  TempDir dir;
  testing::write_stored_message(dir, "1.msg", header("All", "HighWater mark", ""), kNul);
  MsgDirBase base;
  base.set_base_path(dir.path());
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.seek_last_message(), 0);
  EXPECT_FALSE(base.seek_found());
  // The mark is itself addressed to All, so a search that merely compared names would find it.
  base.start_addressee_search("All", "");
  EXPECT_FALSE(base.search_found());
}

TEST_F(ForeignDirTest, SearchPassesOverTheHighWaterMark) {
  // The lower-case name must match "All" in 2 and 13; 7 is addressed to Sysop, and 1 matches by
  // name but is passed over.
  base_.start_addressee_search("all", "");
  std::vector<int32_t> found;
  for (; base_.search_found(); base_.search_next()) found.push_back(base_.get_message_number());
  EXPECT_EQ(found, (std::vector<int32_t>{2, 13}));
}

TEST_F(ForeignDirTest, ZeroPaddedNameLoadsWhatTheScanFound) {
  // There is no 8, so the seek moves up to 13. The load then has to open 0013.msg, the name the
  // scan found, since a name built from the number would be 13.msg.
  base_.seek_message(8);
  ASSERT_EQ(base_.get_message_number(), 13);
  base_.read_message_header();
  EXPECT_FALSE(base_.is_deleted());
  EXPECT_EQ(base_.get_to_name(), "All");
  EXPECT_EQ(base_.get_subject(), "Zero-padded name");
  EXPECT_EQ(base_.get_date_text(), "12-24-26");
  EXPECT_EQ(base_.get_time_text(), "03:04");
  EXPECT_EQ(base_.get_orig_address(), (FidoAddress{2, 10, 20, 0}));
  EXPECT_EQ(base_.read_text_line(79), "thirteen");
  base_.seek_message(2);
  base_.read_message_header();
  EXPECT_EQ(base_.get_subject(), "Upper-case name");
}

TEST_F(ForeignDirTest, ZeroPaddedNameIsDeletedUnderItsOwnName) {
  base_.seek_message(13);
  base_.read_message_header();
  EXPECT_EQ(base_.delete_message(), 0);
  EXPECT_FALSE(testing::path_exists(dir_.file("0013.msg")));
  EXPECT_TRUE(base_.is_deleted());
  // The walk drops 13 without the base being opened again, so the deletion also updates what the
  // scan had found.
  EXPECT_EQ(walk_forward(), (std::vector<int32_t>{2, 7}));
}

TEST_F(ForeignDirTest, PlainNameWinsOverAZeroPaddedOneForTheSameNumber) {
  testing::write_stored_message(dir_, "13.msg", header("Sysop", "Plain thirteen", ""), kNul);
  // Opened again so that the scan sees 13.msg beside 0013.msg, two files claiming number 13.
  ASSERT_EQ(base_.open_base(), 0);
  base_.seek_message(13);
  base_.read_message_header();
  EXPECT_EQ(base_.get_subject(), "Plain thirteen");
}

TEST_F(ForeignDirTest, FailedLoadLeavesNothingOfTheMessageBefore) {
  // Loading 7 first fills every field, giving the failed load something to clear.
  base_.seek_message(7);
  base_.read_message_header();
  ASSERT_EQ(base_.get_subject(), "Plain name");
  ASSERT_EQ(base_.get_time_text(), "14:07");
  std::filesystem::remove(dir_.file("0013.msg"));  // taken by a tosser after the scan
  base_.seek_next();
  // The seek still lands on 13 because it goes by the earlier scan; only the read notices that the
  // file is gone.
  ASSERT_EQ(base_.get_message_number(), 13);
  base_.read_message_header();
  EXPECT_TRUE(base_.is_deleted());
  EXPECT_EQ(base_.get_from_name(), "");
  EXPECT_EQ(base_.get_to_name(), "");
  EXPECT_EQ(base_.get_subject(), "");
  EXPECT_EQ(base_.get_date_text(), "");
  EXPECT_EQ(base_.get_time_text(), "");
  EXPECT_EQ(base_.get_cost(), 0);
  EXPECT_EQ(base_.get_reply_to(), 0);
  EXPECT_EQ(base_.get_first_reply(), 0);
  // Net and node are cleared, but the zone stays 2 because it comes from the base's setting, not
  // from the message.
  EXPECT_EQ(base_.get_orig_address(), (FidoAddress{2, 0, 0, 0}));
  EXPECT_EQ(base_.get_dest_address(), (FidoAddress{2, 0, 0, 0}));
  EXPECT_FALSE(base_.is_private());
  EXPECT_FALSE(base_.is_local());
  EXPECT_FALSE(base_.is_kill_sent());
  EXPECT_EQ(base_.read_text_line(79), "");
  // End of text must be reported as well, so that a loop reading lines until then stops after a
  // failed load.
  EXPECT_TRUE(base_.is_end_of_text());
}

}  // namespace
}  // namespace quelp
