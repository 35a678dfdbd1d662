// JamBase at the ends of its unsigned 32-bit fields: header and text files past 2 GiB
// (sparse, so the test costs no disk), a text file that reaches 4 GiB, and the numbers
// near 2^32.
#include <gtest/gtest.h>
#include <unistd.h>

#include "jam_test_util.h"

namespace quelp {
namespace {

using testing::BaseFiles;
using testing::TempDir;

constexpr int64_t k2GiB = int64_t{1} << 31;
constexpr int64_t k4GiB = int64_t{1} << 32;

// Makes the file size bytes long, holes included; false when the file system cannot.
bool grow_sparse(const std::string& path, int64_t size) {
  return truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

int64_t size_of(const std::string& path) {
  DiskFile file;
  bind_file_name(file, path);
  int64_t size = -1;
  if (shared_open(file, kOpenReadDenyNone, 1) != 0) return -1;
  if (file_length(file, size) != 0) size = -1;
  (void)close_file(file);
  return size;
}

class JamBigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stem_ = dir_.file("big");
    testing::make_base(stem_);
  }

  // Saves a message with the text through a fresh base object; gives save_message's code.
  uint16_t save(const std::string& subject, const std::string& text) {
    const testing::ScopedCwd cwd(dir_.path());  // a spill file goes there
    JamBase base;
    base.set_base_path(stem_);
    if (base.open_base() != 0) return 0xFFFF;
    base.set_mail_kind(kMailKindEcho);
    base.start_new_message();
    base.set_from_name("Sysop");
    base.set_to_name("All");
    base.set_subject(subject);
    base.write_text(text);
    const uint16_t code = base.save_message();
    number_ = base.get_message_number();
    return code;
  }

  // The subject and text of message number through a fresh base object.
  std::pair<std::string, std::string> read(uint32_t number) {
    JamBase base;
    base.set_base_path(stem_);
    base.set_read_only(true);
    EXPECT_EQ(base.open_base(), 0);
    base.seek_message(number);
    EXPECT_TRUE(base.seek_found());
    base.read_message_header();
    EXPECT_EQ(base.last_error(), 0);
    EXPECT_EQ(base.get_message_number(), number);
    std::string text;
    base.rewind_text();
    while (!base.is_end_of_text()) text += base.read_char();
    EXPECT_EQ(base.last_error(), 0);
    return {base.get_subject(), text};
  }

  TempDir dir_;
  std::string stem_;
  uint32_t number_ = 0;
};

TEST_F(JamBigTest, MessagesPast2GiBAreWrittenAndReadBack) {
  const int64_t text_at = k2GiB + 100;
  const int64_t header_at = k2GiB + 2000;
  if (!grow_sparse(stem_ + ".jdt", text_at) || !grow_sparse(stem_ + ".jhr", header_at)) {
    GTEST_SKIP() << "the file system cannot hold sparse files past 2 GiB";
  }
  const std::string short_text = "Past two gibibytes.\r";
  std::string long_text;  // through the spill file: more than the 4000 characters held
  for (int i = 0; long_text.size() < 9000; ++i) long_text += "Line " + std::to_string(i) + "\r";

  ASSERT_EQ(save("short", short_text), 0);
  EXPECT_EQ(number_, 1u);
  ASSERT_EQ(save("long", long_text), 0);
  EXPECT_EQ(number_, 2u);

  // The offsets as stored, read back independently of the base's reader.
  BaseFiles f;
  f.jdx = testing::read_file(stem_ + ".jdx");
  const auto records = testing::stored_index(f);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].hdr_offset, static_cast<uint32_t>(header_at));
  EXPECT_GT(records[1].hdr_offset, static_cast<uint32_t>(header_at));
  EXPECT_EQ(size_of(stem_ + ".jdt"),
            text_at + static_cast<int64_t>(short_text.size() + long_text.size()));

  EXPECT_EQ(read(1), (std::pair<std::string, std::string>{"short", short_text}));
  EXPECT_EQ(read(2), (std::pair<std::string, std::string>{"long", long_text}));
  // A walk finds both.
  JamBase base;
  base.set_base_path(stem_);
  ASSERT_EQ(base.open_base(), 0);
  std::vector<uint32_t> found;
  for (base.seek_message(0); base.seek_found(); base.seek_next()) {
    base.read_message_header();
    found.push_back(base.get_message_number());
  }
  EXPECT_EQ(found, (std::vector<uint32_t>{1, 2}));
}

TEST_F(JamBigTest, TextFileFullAt4GiBRefusesTheMessageAndKeepsTheBase) {
  const int64_t text_at = k4GiB - 10;
  if (!grow_sparse(stem_ + ".jdt", text_at)) {
    GTEST_SKIP() << "the file system cannot hold a sparse file of 4 GiB";
  }
  // Ten bytes are left: a text of ten fits, ending at the last offset JAM addresses.
  ASSERT_EQ(save("fits", "012345678\r"), 0);
  EXPECT_EQ(read(1), (std::pair<std::string, std::string>{"fits", "012345678\r"}));
  const std::string header = testing::read_file(stem_ + ".jhr");
  const std::string index = testing::read_file(stem_ + ".jdx");
  EXPECT_EQ(save("too long", "x\r"), kJamBaseFull);
  EXPECT_EQ(size_of(stem_ + ".jdt"), k4GiB);
  EXPECT_EQ(testing::read_file(stem_ + ".jhr"), header);
  EXPECT_EQ(testing::read_file(stem_ + ".jdx"), index);
}

TEST_F(JamBigTest, NumbersUpTo4294967295AndNoFurther) {
  // A base numbered from 2^32 - 2: its two messages take the last two numbers.
  std::string header = testing::read_file(stem_ + ".jhr");
  JamBaseHeader base_header;
  ASSERT_TRUE(decode_jam_base_header(testing::bytes_of(header), base_header));
  base_header.base_msg_num = 0xFFFFFFFE;
  std::array<uint8_t, 1024> block{};
  encode_jam_base_header(base_header, block);
  testing::write_file(stem_ + ".jhr", testing::span_text(block));

  ASSERT_EQ(save("one", "1\r"), 0);
  EXPECT_EQ(number_, 0xFFFFFFFEu);
  ASSERT_EQ(save("two", "2\r"), 0);
  EXPECT_EQ(number_, 0xFFFFFFFFu);
  EXPECT_EQ(save("three", "3\r"), kJamBaseFull);
  EXPECT_EQ(read(0xFFFFFFFF).first, "two");

  JamBase base;
  base.set_base_path(stem_);
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.highest_message_number(), 0xFFFFFFFFu);
  EXPECT_EQ(base.seek_last_message(), 0xFFFFFFFFu);
  base.seek_next();
  EXPECT_FALSE(base.seek_found());
  base.seek_message(0xFFFFFFFF);
  base.seek_prev();
  ASSERT_TRUE(base.seek_found());
  base.read_message_header();
  EXPECT_EQ(base.get_message_number(), 0xFFFFFFFEu);
  base.seek_prev();
  EXPECT_FALSE(base.seek_found());
}

}  // namespace
}  // namespace quelp
