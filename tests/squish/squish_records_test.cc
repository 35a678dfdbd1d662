// The Squish records byte by byte: every field at its offset and width, little-endian,
// from a table of fields; short input refused; and the recipient hash as the tossers
// store it in the index.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "squish/squish_base_header.h"
#include "squish/squish_frame_header.h"
#include "squish/squish_hash.h"
#include "squish/squish_index_record.h"
#include "squish/squish_message_header.h"

namespace quelp {
namespace {

// One field of a record: where it is, how wide (1, 2 or 4 bytes: a number; otherwise the
// bytes of a text), and what it holds.
struct Field {
  const char* name;
  size_t offset;
  size_t width;
  // Compared when width is 4 or less. A text field leaves it at 0 and it is not looked at.
  uint32_t number = 0;
  // Compared when width is over 4, after padding with NULs to the full width, so an empty text
  // demands a field of zero bytes.
  std::string text = "";
};

// Reads width bytes from at as a little-endian number, highest byte first: 53 44 AE AF gives 0xAF,
// 0xAFAE, 0xAFAE44 and then 0xAFAE4453. The caller must have checked that the range lies inside b.
uint32_t number_at(const std::vector<uint8_t>& b, size_t at, size_t width) {
  uint32_t v = 0;
  // The test comes before the decrement, so the unsigned i runs from width - 1 down to 0 and the
  // loop still ends.
  for (size_t i = width; i-- > 0;) v = (v << 8) | b[at + i];
  return v;
}

// Every byte of the record belongs to exactly one field and holds what the field says.
void expect_fields(const std::vector<uint8_t>& bytes, const std::vector<Field>& fields) {
  // Counts how many fields claim each byte. The table is complete when every count is 1.
  std::vector<int> owner(bytes.size(), 0);
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // Has to come before the indexing below. A failure leaves this function but not the calling
    // test, and the ownership check at the end is then skipped.
    ASSERT_LE(f.offset + f.width, bytes.size());
    for (size_t i = f.offset; i < f.offset + f.width; ++i) ++owner[i];
    if (f.width <= 4) {
      EXPECT_EQ(number_at(bytes, f.offset, f.width), f.number);
    } else {
      std::string expected = f.text;
      // Makes the padding part of the comparison: "echo.area" in a field of 80 must be followed by
      // 71 NULs.
      expected.resize(f.width, '\0');
      EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(f.offset),
                            bytes.begin() + static_cast<std::ptrdiff_t>(f.offset + f.width)),
                expected);
    }
  }
  // A count of 0 is a gap that no field covers, 2 or more an overlap. Without this check, bytes
  // left out of the table would go unnoticed.
  for (size_t i = 0; i < owner.size(); ++i) EXPECT_EQ(owner[i], 1) << "byte " << i;
}

// Pins the defaults of a fresh header first, where uid starts at 1 and end_frame at 256, the size
// of the header itself. Then it gives the fields distinct values and takes them through encode and
// decode.
TEST(SquishBaseHeaderTest, FieldsOfANewHeaderAndOfAFullOne) {
  // The filler is not zero, so a byte the encoder skipped would show up in the fields expected to
  // be 0.
  std::vector<uint8_t> bytes(256, 0xAA);
  ASSERT_TRUE(encode_squish_base_header(new_squish_base_header("echo.area"), bytes));
  expect_fields(bytes, {{"len", 0, 2, 256},
                        {"reserved", 2, 2, 0},
                        {"num_msg", 4, 4, 0},
                        {"high_msg", 8, 4, 0},
                        {"skip_msg", 12, 4, 0},
                        {"high_water", 16, 4, 0},
                        {"uid", 20, 4, 1},
                        {"base", 24, 80, 0, "echo.area"},
                        {"begin_frame", 104, 4, 0},
                        {"last_frame", 108, 4, 0},
                        {"free_frame", 112, 4, 0},
                        {"last_free_frame", 116, 4, 0},
                        {"end_frame", 120, 4, 256},
                        {"max_msg", 124, 4, 0},
                        {"keep_days", 128, 2, 0},
                        {"sz_sqhdr", 130, 2, 28},
                        {"reserved tail", 132, 124, 0, ""}});

  // The name is longer than its field of 80 bytes. 79 characters are kept so that a NUL still ends
  // it.
  SquishBaseHeader h = new_squish_base_header(std::string(100, 'n'));
  // The bytes differ within a number and from field to field, so swapped fields or a wrong byte
  // order cannot pass unseen.
  h.reserved = 0x0102;
  h.num_msg = 0x11121314;
  h.high_msg = 0x21222324;
  h.skip_msg = 0x31323334;
  h.high_water = 0x41424344;
  h.uid = 0x51525354;
  h.begin_frame = 0x61626364;
  h.last_frame = 0x71727374;
  h.free_frame = 0x81828384;
  h.last_free_frame = 0x91929394;
  h.end_frame = 0xA1A2A3A4;
  h.max_msg = 0xB1B2B3B4;
  h.keep_days = 0xC1C2;
  // The first and last bytes of the 124-byte tail, at offsets 132 and 255, show that it is carried
  // over in full.
  h.tail[0] = 'x';
  h.tail[123] = 'y';
  ASSERT_TRUE(encode_squish_base_header(h, bytes));
  expect_fields(bytes, {{"len", 0, 2, 256},
                        {"reserved", 2, 2, 0x0102},
                        {"num_msg", 4, 4, 0x11121314},
                        {"high_msg", 8, 4, 0x21222324},
                        {"skip_msg", 12, 4, 0x31323334},
                        {"high_water", 16, 4, 0x41424344},
                        {"uid", 20, 4, 0x51525354},
                        {"base: the name cut to 79", 24, 80, 0, std::string(79, 'n')},
                        {"begin_frame", 104, 4, 0x61626364},
                        {"last_frame", 108, 4, 0x71727374},
                        {"free_frame", 112, 4, 0x81828384},
                        {"last_free_frame", 116, 4, 0x91929394},
                        {"end_frame", 120, 4, 0xA1A2A3A4},
                        {"max_msg", 124, 4, 0xB1B2B3B4},
                        {"keep_days", 128, 2, 0xC1C2},
                        {"sz_sqhdr", 130, 2, 28},
                        {"reserved tail", 132, 124, 0, "x" + std::string(122, '\0') + "y"}});
  SquishBaseHeader back;
  ASSERT_TRUE(decode_squish_base_header(bytes, back));
  EXPECT_EQ(back, h);
  EXPECT_TRUE(back.is_known_layout());
  // One byte short of the 256 is already refused, for decoding here and for encoding into a small
  // buffer below.
  EXPECT_FALSE(decode_squish_base_header(std::span<const uint8_t>(bytes).first(255), back));
  std::vector<uint8_t> small(255);
  EXPECT_FALSE(encode_squish_base_header(h, small));
  // The stored frame header size alone is enough to make the layout unknown: 28 was accepted
  // above, 30 is not.
  back.sz_sqhdr = 30;
  EXPECT_FALSE(back.is_known_layout());
}

// The initializer follows the order of the fields on disk. The frame type is stored as a 2-byte
// number, here 3.
TEST(SquishFrameHeaderTest, Fields) {
  SquishFrameHeader h{kSquishFrameId, 0x11121314, 0x21222324,           0x31323334,
                      0x41424344,     0x51525354, kSquishFrameUpdating, 0x6162};
  std::vector<uint8_t> bytes(28);
  ASSERT_TRUE(encode_squish_frame_header(h, bytes));
  EXPECT_EQ(bytes[0], 0x53);  // "SD" then 0xAE 0xAF on disk
  EXPECT_EQ(bytes[1], 0x44);
  expect_fields(bytes, {{"id", 0, 4, 0xAFAE4453},
                        {"next_frame", 4, 4, 0x11121314},
                        {"prev_frame", 8, 4, 0x21222324},
                        {"frame_length", 12, 4, 0x31323334},
                        {"msg_length", 16, 4, 0x41424344},
                        {"clen", 20, 4, 0x51525354},
                        {"frame_type", 24, 2, 3},
                        {"reserved", 26, 2, 0x6162}});
  SquishFrameHeader back;
  ASSERT_TRUE(decode_squish_frame_header(bytes, back));
  EXPECT_EQ(back, h);
  EXPECT_FALSE(decode_squish_frame_header(std::span<const uint8_t>(bytes).first(27), back));
}

// A timestamp is held as one 32-bit value with the date in the high half, but stored as two
// little-endian words, date first. So 0x11223344 becomes the bytes 22 11 44 33, where a plain
// 32-bit write would give 44 33 22 11.
TEST(SquishMessageHeaderTest, FieldsWithDateWordFirst) {
  SquishMessageHeader h;
  h.attribute = 0x00020101;
  h.from = "Sender Name";
  h.to = std::string(40, 't');  // cut to 35, one NUL left
  h.subject = "Subject line";
  h.orig = {2, 5020, 9999, 7};
  h.dest = {1, 0x1234, 0x5678, 0x9ABC};
  // The date packs to 46 * 512 + 12 * 32 + 24 = 23960. The time counts seconds in steps of two, so
  // 10 is stored as 5.
  h.date_written = pack_dos_time({2026, 12, 24, 19, 51, 10});
  h.date_arrived = 0x11223344;
  // Negative offsets are stored in two's complement: 65536 - 60 = 65476, which is 0xFFC4.
  h.utc_offset = -60;
  h.reply_to = 0x0A0B0C0D;
  for (size_t i = 0; i < 9; ++i) h.replies[i] = 0x100 + static_cast<uint32_t>(i);
  h.uid = 0xDEADBEEF;
  h.ftsc_date = "24 Dec 26  19:51:10";
  std::vector<uint8_t> bytes(238, 0xAA);
  ASSERT_TRUE(encode_squish_message_header(h, bytes));
  std::vector<Field> fields = {
      {"attr", 0, 4, 0x00020101},
      {"from", 4, 36, 0, "Sender Name"},
      {"to", 40, 36, 0, std::string(35, 't')},
      {"subject", 76, 72, 0, "Subject line"},
      {"orig.zone", 148, 2, 2},
      {"orig.net", 150, 2, 5020},
      {"orig.node", 152, 2, 9999},
      {"orig.point", 154, 2, 7},
      {"dest.zone", 156, 2, 1},
      {"dest.net", 158, 2, 0x1234},
      {"dest.node", 160, 2, 0x5678},
      {"dest.point", 162, 2, 0x9ABC},
      {"date_written date word", 164, 2, (2026 - 1980) * 512 + 12 * 32 + 24},
      {"date_written time word", 166, 2, 19 * 2048 + 51 * 32 + 5},
      {"date_arrived date word", 168, 2, 0x1122},
      {"date_arrived time word", 170, 2, 0x3344},
      {"utc_ofs", 172, 2, 0xFFC4},
      {"replyto", 174, 4, 0x0A0B0C0D},
      {"uid", 214, 4, 0xDEADBEEF},
      {"ftsc_date", 218, 20, 0, "24 Dec 26  19:51:10"},
  };
  // Nine slots of 4 bytes run from 178 up to 214, where uid begins. They may be appended out of
  // order, since expect_fields does not depend on the order of the table.
  for (size_t i = 0; i < 9; ++i) {
    fields.push_back({"replies", 178 + 4 * i, 4, 0x100 + static_cast<uint32_t>(i)});
  }
  expect_fields(bytes, fields);
  SquishMessageHeader back;
  ASSERT_TRUE(decode_squish_message_header(bytes, back));
  // Encoding cut the name in the record but left h alone, so h has to be shortened before the two
  // can compare equal.
  h.to.resize(35);
  EXPECT_EQ(back, h);
  EXPECT_FALSE(decode_squish_message_header(std::span<const uint8_t>(bytes).first(237), back));
  // A text that fills its field without a NUL reads to the field's end.
  std::fill(bytes.begin() + 76, bytes.begin() + 148, 's');
  // The subject now fills bytes 76 to 147 with no NUL. Decoding must stop there and not run on
  // into orig.zone at 148.
  ASSERT_TRUE(decode_squish_message_header(bytes, back));
  EXPECT_EQ(back.subject, std::string(72, 's'));
}

TEST(SquishIndexRecordTest, Fields) {
  std::vector<uint8_t> bytes(12);
  const SquishIndexRecord r{0x11121314, 0x21222324, 0x81828384};
  ASSERT_TRUE(encode_squish_index_record(r, bytes));
  expect_fields(
      bytes, {{"frame", 0, 4, 0x11121314}, {"uid", 4, 4, 0x21222324}, {"hash", 8, 4, 0x81828384}});
  SquishIndexRecord back;
  ASSERT_TRUE(decode_squish_index_record(bytes, back));
  EXPECT_EQ(back, r);
  EXPECT_FALSE(decode_squish_index_record(std::span<const uint8_t>(bytes).first(11), back));
}

// The values the husky tosser stored in the index for these recipients.
TEST(SquishHashTest, AsTheTosserStoresIt) {
  // Upper and lower case give the same hash. "All" works out as 0x61, then 0x61 * 16 + 0x6c =
  // 0x67c, then 0x67c * 16 + 0x6c = 0x682c. The last entry gives its length of 11 explicitly to
  // keep the embedded NUL, where the hash must stop.
  const struct {
    std::string name;
    uint32_t hash;
  } cases[] = {
      {"All", 0x0000682c},
      {"all", 0x0000682c},
      {"Bob", 0x00006952},
      {"", 0},
      {"Very Long Recipient Name Here", 0x03f7ec85},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x3bf000ba},
      {"zz[]{}~ 09", 0x153d2339},
      {"J\xf6rg Z\xe4h", 0x1d898fb8},
      {std::string("All\0ignored", 11), 0x0000682c},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(squish_name_hash(c.name), c.hash);
  }
}

}  // namespace
}  // namespace quelp
