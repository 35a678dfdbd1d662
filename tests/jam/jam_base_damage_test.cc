// A damaged base never crashes the reader: every cut of each file and a set of
// garbled lengths and offsets are read through the whole interface (run it under
// the sanitizers), and the reads always come to an end.
#include <gtest/gtest.h>

#include <random>

#include "base_walk.h"
#include "jam/jam_last_read_record.h"
#include "jam_test_util.h"
#include "support/little_endian.h"

namespace quelp {
namespace {

using testing::BaseFiles;
using testing::TempDir;

// Reads everything the interface offers; false when some loop did not come to an end.
bool read_everything(const std::string& stem) {
  JamBase base;
  base.set_base_path(stem);
  // Refusing to open a damaged base is a good outcome too, so it counts as having come to an end.
  if (base.open_base() != 0) return true;
  return testing::reads_to_the_end(base);
}

// SetUp builds one sound base and keeps its four files in good_. Each test damages a copy of that,
// writes it back with put() and reads it, so damage never adds up from one case to the next.
class JamDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stem_ = dir_.file("bad");
    testing::make_base(stem_);
    JamBase base;
    base.set_base_path(stem_);
    ASSERT_EQ(base.open_base(), 0);
    base.set_mail_kind(kMailKindEcho);
    // The texts differ on purpose: several lines, one line of 5000 characters, and one without a
    // closing carriage return.
    const struct {
      const char* to;
      std::string text;
    } messages[] = {{"All", "Hello there\rsecond line\r"},
                    {"Sysop", std::string(5000, 'w') + "\r"},
                    {"Other", "short"},
                    {"All", "last one\r"}};
    for (const auto& m : messages) {
      base.start_new_message();
      base.write_kludge_line("\x01MSGID: 1:2/3 4567abcd");
      base.write_kludge_line("\x01PID: tester");
      base.set_from_name("From");
      base.set_to_name(m.to);
      base.set_subject("Subject");
      base.set_orig_address({1, 2, 3, 4});
      base.set_dest_address({1, 2, 5, 0});
      base.write_text(m.text);
      ASSERT_EQ(base.save_message(), 0);
    }
    // Gives the .jlr file records, so that cutting and garbling it has something to hit.
    base.set_last_read(1, 3);
    base.set_last_read(2, 4);
    good_ = testing::read_base_files(stem_);
  }

  // Writes all four files, the undamaged ones included, which undoes whatever the case before left
  // on disk.
  void put(const BaseFiles& f) {
    testing::write_file(stem_ + ".jhr", f.jhr);
    testing::write_file(stem_ + ".jdt", f.jdt);
    testing::write_file(stem_ + ".jdx", f.jdx);
    testing::write_file(stem_ + ".jlr", f.jlr);
  }

  TempDir dir_;
  std::string stem_;
  BaseFiles good_;
};

// Overwrites four bytes in little-endian order; a field that would reach past the end is left
// alone, so the string never grows.
void set_u32(std::string& bytes, size_t at, uint32_t value) {
  if (at + 4 > bytes.size()) return;
  put_u32(reinterpret_cast<uint8_t*>(bytes.data()) + at, value);
}

TEST_F(JamDamageTest, EveryCutOfEachFileReadsWithoutCrash) {
  std::string BaseFiles::*files[] = {&BaseFiles::jhr, &BaseFiles::jdt, &BaseFiles::jdx,
                                     &BaseFiles::jlr};
  const char* names[] = {"jhr", "jdt", "jdx", "jlr"};
  for (size_t k = 0; k < 4; ++k) {
    const size_t size = (good_.*files[k]).size();
    // The text file holds over 5000 bytes, so it is cut at every 37th length only; the other files
    // are cut at every length.
    const size_t step = k == 1 ? 37 : 1;
    for (size_t cut = 0; cut <= size; cut += step) {
      SCOPED_TRACE(std::string(names[k]) + " cut to " + std::to_string(cut));
      BaseFiles f = good_;
      (f.*files[k]).resize(cut);
      put(f);
      ASSERT_TRUE(read_everything(stem_));
    }
  }
}

TEST_F(JamDamageTest, GarbledLengthsAndOffsetsReadWithoutCrash) {
  const auto index = testing::stored_index(good_);
  ASSERT_EQ(index.size(), 4u);
  const size_t h0 = index[0].hdr_offset;
  const size_t h1 = index[1].hdr_offset;
  // The fixed part of a message header takes 76 bytes; its subfields follow directly.
  const size_t first_subfield = h0 + 76;
  struct Change {
    const char* what;
    size_t at;  // offset in the file
    uint32_t value;
    std::string BaseFiles::*file;
  };
  std::vector<Change> changes;
  for (uint32_t v : {0u, 2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    changes.push_back({"base_msg_num", 20, v, &BaseFiles::jhr});
  }
  for (uint32_t v : {0xFFFFFFFFu, 0x80000000u, 4000u, 3999u, 5000u, 7u}) {
    changes.push_back({"subfield_len", h0 + 8, v, &BaseFiles::jhr});
  }
  for (uint32_t v : {0xFFFFFFFFu, 0x7FFFFFFFu, 4000u, 3990u, 300u}) {
    changes.push_back({"dat_len", first_subfield + 4, v, &BaseFiles::jhr});
  }
  // The second message has the long text: 0xFFFFFFF0 plus its 5001 bytes wraps to 4985 in 32 bits,
  // which a careless bounds check would accept.
  for (uint32_t v : {0xFFFFFFF0u, 0x7FFFFFF0u, 0x7FFFFFFFu, 100000u}) {
    changes.push_back({"txt_offset", h1 + 60, v, &BaseFiles::jhr});
  }
  for (uint32_t v : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000001u, 100000u}) {
    changes.push_back({"txt_len", h1 + 64, v, &BaseFiles::jhr});
  }
  // Index records are 8 bytes with the offset in the last four, so 8 + 4 is the second record's.
  // The values point beyond the file, into the 1024-byte base header, exactly at the end, and 10
  // bytes before it, where no whole header fits.
  for (uint32_t v : {0x7FFFFFFFu, 1u, 1000u, 1020u, static_cast<uint32_t>(good_.jhr.size() - 10),
                     static_cast<uint32_t>(good_.jhr.size()), 0u}) {
    changes.push_back({"hdr_offset", 8 + 4, v, &BaseFiles::jdx});
  }
  for (uint32_t v : {0u, 0xFFFFFFFFu, 12345u}) {
    changes.push_back({"to_crc", 8, v, &BaseFiles::jdx});
  }
  for (uint32_t v : {0u, 0xFFFFFFFFu}) {
    changes.push_back({"user_id", 4, v, &BaseFiles::jlr});
  }
  for (const auto& c : changes) {
    SCOPED_TRACE(std::string(c.what) + " = " + std::to_string(c.value));
    BaseFiles f = good_;
    set_u32(f.*c.file, c.at, c.value);
    put(f);
    ASSERT_TRUE(read_everything(stem_));
  }
}

TEST_F(JamDamageTest, RandomBytesReadWithoutCrash) {
  // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
  std::mt19937 random(20240704);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    BaseFiles f = good_;
    for (int n = 0; n < 12; ++n) {
      // Of the twelve bytes per round, four go to the index and eight to the headers.
      std::string& file = (n % 3 == 0) ? f.jdx : f.jhr;
      if (file.empty()) continue;
      // Spares the base header, so the damage falls on the message headers behind it.
      const size_t from = &file == &f.jhr ? 1024 : 0;
      const size_t at = from + random() % (file.size() - from);
      file[at] = static_cast<char>(random());
    }
    put(f);
    ASSERT_TRUE(read_everything(stem_));
  }
}

TEST_F(JamDamageTest, ChangesOnAGarbledBaseDoNotCrash) {
  BaseFiles f = good_;
  // The four messages then count from 0xFFFFFFF0 to 0xFFFFFFF3, which leaves 0xFFFFFFF4 free for
  // the save below.
  set_u32(f.jhr, 20, 0xFFFFFFF0);  // base_msg_num near the top
  set_u32(f.jdx, 12, 0x7FFFFFF0);  // a record pointing far beyond the header file
  set_u32(f.jhr, testing::stored_index(good_)[2].hdr_offset + 8, 0xFFFFFFFF);
  put(f);
  JamBase base;
  base.set_base_path(stem_);
  ASSERT_EQ(base.open_base(), 0);
  // What each change returns is not checked, as it may fail on a damaged record; the walk only has
  // to end.
  for (base.seek_message(0); base.seek_found(); base.seek_next()) {
    base.read_message_header();
    base.set_received(true);
    base.rewrite_header();
    base.delete_message();
  }
  base.set_mail_kind(kMailKindEcho);
  base.start_new_message();
  base.set_to_name("After");
  base.write_text_line("still works");
  // Unlike the changes above, this save must succeed: damage to older messages may not block a new
  // one.
  EXPECT_EQ(base.save_message(), 0);
  EXPECT_TRUE(read_everything(stem_));
}

}  // namespace
}  // namespace quelp
