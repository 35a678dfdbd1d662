// Reading a JAM base written byte by byte as other FidoNet programs write one: first
// message number 10, a message to an empty recipient, messages deleted in the header only
// and in header and index, and an index record pointing beyond the header file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "jam/jam_crc.h"
#include "jam_test_util.h"
#include "support/date_time.h"

namespace quelp {
namespace {

using testing::TempDir;

struct ForeignMessage {
  std::string to;  // no recipient subfield when empty
  std::string subject;
  uint32_t attribute = 0;
  bool index_deleted = false;  // the index record says deleted too
  bool index_beyond = false;   // the index record points past the end of the header file
};

std::string bytes_of(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string subfield(uint16_t id, const std::string& data) {
  std::vector<uint8_t> bytes(8 + data.size());
  encode_jam_subfield(id, data, bytes);
  return bytes_of(bytes);
}

const DateTimeParts kWritten{2025, 3, 9, 8, 7, 0};

// Writes stem.jhr, .jdt, .jdx and .jlr for the messages, numbered from first on.
void write_foreign_base(const std::string& stem, uint32_t first,
                        const std::vector<ForeignMessage>& messages) {
  JamBaseHeader base = new_jam_base_header(1700000000);
  base.base_msg_num = first;
  std::string jhr(1024, '\0'), jdt, jdx;
  for (size_t i = 0; i < messages.size(); ++i) {
    const ForeignMessage& m = messages[i];
    std::string subfields = subfield(kJamSubSenderName, "Foreign Writer");
    if (!m.to.empty()) subfields += subfield(kJamSubRecipientName, m.to);
    subfields += subfield(kJamSubSubject, m.subject);
    const std::string text = "Text of " + m.subject + "\r";
    JamMessageHeader h;
    h.signature = kJamSignature;
    h.revision = 1;
    h.subfield_len = static_cast<uint32_t>(subfields.size());
    h.date_written = static_cast<uint32_t>(date_time_to_unix(kWritten));
    h.msg_num = first + static_cast<uint32_t>(i);
    h.attribute = m.attribute | kJamAttrTypeEcho;
    h.txt_offset = static_cast<uint32_t>(jdt.size());
    h.txt_len = static_cast<uint32_t>(text.size());
    h.msgid_crc = h.reply_crc = h.password_crc = 0xFFFFFFFF;
    std::array<uint8_t, 76> head{};
    encode_jam_message_header(h, head);
    JamIndexRecord record{name_crc(m.to), static_cast<uint32_t>(jhr.size())};
    if (m.index_deleted) record = {kJamIndexDeleted, kJamIndexDeleted};
    if (m.index_beyond) record.hdr_offset = 0x00100000;
    std::array<uint8_t, 8> index{};
    encode_jam_index_record(record, index);
    jhr += bytes_of(head) + subfields;
    jdt += text;
    jdx += bytes_of(index);
    if ((m.attribute & kJamAttrDeleted) == 0 && !m.index_beyond) ++base.active_msgs;
  }
  std::array<uint8_t, 1024> block{};
  encode_jam_base_header(base, block);
  jhr.replace(0, block.size(), bytes_of(block));
  testing::write_file(stem + ".jhr", jhr);
  testing::write_file(stem + ".jdt", jdt);
  testing::write_file(stem + ".jdx", jdx);
  testing::write_file(stem + ".jlr", "");
}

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
    int32_t number;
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
  EXPECT_EQ(base_.seek_last_message(), 17);
  for (; base_.seek_found(); base_.seek_prev()) {
    base_.read_message_header();
    backward.insert(backward.begin(),
                    {base_.get_message_number(), base_.get_to_name(), base_.is_deleted()});
  }
  EXPECT_EQ(backward, expected);
}

TEST_F(ForeignJamTest, SearchPassesOverDeletedReceivedAndAbsentMessages) {
  std::vector<int32_t> found;
  for (base_.start_addressee_search("Sysop", "all"); base_.search_found(); base_.search_next()) {
    found.push_back(base_.get_message_number());
  }
  EXPECT_EQ(found, (std::vector<int32_t>{10, 14, 17}));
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
