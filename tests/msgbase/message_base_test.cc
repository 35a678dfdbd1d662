// The bodies MessageBase gives its implementations, exercised through a directory base
// held only as a MessageBase.
#include "msgbase/message_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "msgdir/msg_dir_base.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;

const std::string kNul(1, '\0');
std::string soh(const std::string& text) {
  return std::string(1, kSoh) + text;
}

// The lines `read` takes, one after the other, from a message with the body, stored alone
// in a base of its own.
std::vector<std::string> lines_read(const std::string& body,
                                    const std::function<std::string(MessageBase&)>& read) {
  TempDir dir;
  MsgDirBase base;
  base.set_base_path(dir.path());
  std::vector<std::string> got;
  if (base.open_base() != 0) return {"(no base)"};
  base.start_new_message();
  base.write_text(body);
  if (base.save_message() != 0) return {"(not saved)"};
  base.read_message_header();
  for (int guard = 0; guard < 20 && !base.is_end_of_text(); ++guard) got.push_back(read(base));
  return got;
}

// A base in its own directory, holding messages with the given bodies as 2.msg, 3.msg...
class DefaultBodies : public ::testing::Test {
 protected:
  void store(const std::vector<std::string>& bodies) {
    for (const std::string& body : bodies) {
      base_->start_new_message();
      base_->write_text(body);
      ASSERT_EQ(base_->save_message(), 0);
    }
  }
  void SetUp() override {
    base_->set_base_path(dir_.path());
    ASSERT_EQ(base_->open_base(), 0);
  }

  TempDir dir_;
  std::unique_ptr<MessageBase> base_ = std::make_unique<MsgDirBase>();
};

TEST_F(DefaultBodies, SeekLastMessageOnAnEmptyBaseFindsNothing) {
  EXPECT_EQ(base_->seek_last_message(), 0);
  EXPECT_FALSE(base_->seek_found());
}

TEST_F(DefaultBodies, SeekLastMessageFindsTheHighestAfterDeletes) {
  store({"a\r", "b\r", "c\r"});
  EXPECT_EQ(base_->seek_last_message(), 4);
  EXPECT_EQ(base_->delete_message(), 0);
  EXPECT_EQ(base_->seek_last_message(), 3);
  EXPECT_TRUE(base_->seek_found());
}

TEST_F(DefaultBodies, KludgeLineIsStoredAsALine) {
  base_->start_new_message();
  base_->write_kludge_line(soh("MSGID: 1:2/3 abcdef01"));
  base_->write_text_line("text");
  ASSERT_EQ(base_->save_message(), 0);
  EXPECT_EQ(testing::read_file(dir_.file("2.msg")).substr(190),
            soh("MSGID: 1:2/3 abcdef01\rtext\r") + kNul);
}

TEST_F(DefaultBodies, VisibleLinesSkipControlLines) {
  struct Case {
    std::string body;
    std::vector<std::string> visible;
  } cases[] = {
      {soh("MSGID: x\r") + soh("PID: y\r") + "one\r" + soh("Via z\r") + "two\r",
       {"one", "two", ""}},
      {soh("MSGID: x\r") + "\r" + "after empty\r", {"", "after empty", ""}},
      {soh("ONLY\r"), {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(lines_read(c.body, [](MessageBase& base) { return base.read_visible_line(79); }),
              c.visible);
  }
}

TEST_F(DefaultBodies, StoredLinesEndOnlyAtTheirCr) {
  struct Case {
    std::string body;
    std::vector<std::string> lines;
  } cases[] = {
      // 0x8D is a character of the text (CP866 capital EN), not a soft CR.
      {"\x8d\xae\xa2\xeb\xa9 \xa3\xae\xa4\r", {"\x8d\xae\xa2\xeb\xa9 \xa3\xae\xa4", ""}},
      // No width: a line longer than any reader's buffer comes whole.
      {std::string(300, 'a') + " " + std::string(300, 'b') + "\rnext\r",
       {std::string(300, 'a') + " " + std::string(300, 'b'), "next", ""}},
      // LF is dropped; empty lines stay; the last line may lack its CR.
      {"one\r\ntwo\r\r" + soh("Via x") + "\rtail", {"one", "two", "", soh("Via x"), "tail"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(lines_read(c.body, [](MessageBase& base) { return base.read_stored_line(); }),
              c.lines);
  }
}

TEST_F(DefaultBodies, RepliesLocksAndAliasesHaveNoEffect) {
  store({"a\r"});
  base_->seek_message(2);
  base_->set_next_reply(77);
  EXPECT_EQ(base_->get_next_reply(), 0);
  base_->set_ignored_flag(true);
  EXPECT_TRUE(base_->lock_base());
  EXPECT_TRUE(base_->unlock_base());
  EXPECT_EQ(base_->get_message_number_alias(), 2);
  EXPECT_TRUE(base_->always_true());
  EXPECT_EQ(base_->always_zero(), 0);
}

}  // namespace
}  // namespace quelp
