// Encoding and decoding of the JAM records: every field at its offset, little-endian,
// and short input refused.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "jam/jam_base_header.h"
#include "jam/jam_index_record.h"
#include "jam/jam_last_read_record.h"
#include "jam/jam_message_header.h"
#include "jam/jam_save_mark.h"
#include "jam/jam_subfield.h"

namespace quelp {
namespace {

// Puts the value together from the lowest address up, apart from the codec, so an offset or
// byte-order slip shared by encoder and decoder still shows. The top byte is widened first because
// 0x80 or more shifted by 24 doesn't fit an int. Bounds aren't checked: at + 3 must lie inside the
// vector.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(JamBaseHeaderTest, NewHeaderBytes) {
  // The 0xAA fill exposes bytes the encoder skips: an unwritten reserved byte would read 0xAA
  // instead of 0 in the loop below.
  std::vector<uint8_t> bytes(1024, 0xAA);
  ASSERT_TRUE(encode_jam_base_header(new_jam_base_header(0x01020304), bytes));
  EXPECT_EQ(bytes[0], 'J');
  EXPECT_EQ(bytes[1], 'A');
  EXPECT_EQ(bytes[2], 'M');
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(bytes[4], 0x04);  // little-endian
  EXPECT_EQ(u32_at(bytes, 4), 0x01020304u);
  EXPECT_EQ(u32_at(bytes, 8), 0u);
  EXPECT_EQ(u32_at(bytes, 12), 0u);
  EXPECT_EQ(u32_at(bytes, 16), 0xFFFFFFFFu);
  EXPECT_EQ(u32_at(bytes, 20), 1u);
  // ASSERT stops at the first wrong byte; EXPECT could print a thousand failures.
  for (size_t i = 24; i < 1024; ++i) ASSERT_EQ(bytes[i], 0) << "reserved byte " << i;
}

TEST(JamBaseHeaderTest, RoundTripAndShortInput) {
  JamBaseHeader h = new_jam_base_header(7);
  h.mod_counter = 0x11223344;
  h.active_msgs = 0x55667788;
  h.base_msg_num = 0x99AABBCC;
  // Last reserved byte: the area starts at offset 24, so index 999 lands at 24 + 999 = 1023.
  h.reserved[999] = 0x5A;
  std::vector<uint8_t> bytes(1024);
  ASSERT_TRUE(encode_jam_base_header(h, bytes));
  EXPECT_EQ(u32_at(bytes, 8), 0x11223344u);
  EXPECT_EQ(u32_at(bytes, 12), 0x55667788u);
  EXPECT_EQ(bytes[1023], 0x5A);
  JamBaseHeader back;
  ASSERT_TRUE(decode_jam_base_header(bytes, back));
  EXPECT_EQ(back.mod_counter, h.mod_counter);
  EXPECT_EQ(back.active_msgs, h.active_msgs);
  EXPECT_EQ(back.base_msg_num, h.base_msg_num);
  EXPECT_EQ(back.reserved, h.reserved);
  // One byte less than the 1024 of a full header is refused when decoding, and likewise when
  // encoding below.
  EXPECT_FALSE(decode_jam_base_header(std::span<const uint8_t>(bytes).first(1023), back));
  std::vector<uint8_t> small(1023);
  EXPECT_FALSE(encode_jam_base_header(h, small));
}

// The save's mark sits in the last 20 reserved bytes and touches no other byte.
TEST(JamSaveMarkTest, BytesRoundTripAndClearing) {
  JamBaseHeader h = new_jam_base_header(7);
  JamSaveMark found;
  // With the reserved area still zero there is no mark to find, yet there is room for one.
  EXPECT_FALSE(find_jam_save_mark(h, found));
  EXPECT_TRUE(can_hold_jam_save_mark(h));
  // Four different words, so two stored in swapped places would fail the offset checks at 1008 to
  // 1020.
  const JamSaveMark mark{0x11223344, 0x55667788, 0x99AABBCC, 0x0400DDEE};
  put_jam_save_mark(h, mark);
  std::vector<uint8_t> bytes(1024);
  ASSERT_TRUE(encode_jam_base_header(h, bytes));
  EXPECT_EQ(std::string(bytes.begin() + 1004, bytes.begin() + 1008), "QSAV");
  EXPECT_EQ(u32_at(bytes, 1008), 0x11223344u);
  EXPECT_EQ(u32_at(bytes, 1012), 0x55667788u);
  EXPECT_EQ(u32_at(bytes, 1016), 0x99AABBCCu);
  EXPECT_EQ(u32_at(bytes, 1020), 0x0400DDEEu);
  for (size_t i = 24; i < 1004; ++i) ASSERT_EQ(bytes[i], 0) << "reserved byte " << i;
  JamBaseHeader back;
  ASSERT_TRUE(decode_jam_base_header(bytes, back));
  ASSERT_TRUE(find_jam_save_mark(back, found));
  EXPECT_EQ(found, mark);
  // An existing mark doesn't block the space, so a later one can replace it.
  EXPECT_TRUE(can_hold_jam_save_mark(back));
  clear_jam_save_mark(back);
  // Clearing must bring back the zeros of a new header, signature letters included.
  EXPECT_EQ(back.reserved, new_jam_base_header(7).reserved);

  JamBaseHeader foreign = new_jam_base_header(7);
  // File offset 1023 less the 24 bytes before the reserved area gives index 999, the last byte of
  // the mark's space. One nonzero byte there is enough to refuse the space.
  foreign.reserved[1023 - 24] = 1;  // another program's byte where the mark would go
  EXPECT_FALSE(can_hold_jam_save_mark(foreign));
  EXPECT_FALSE(find_jam_save_mark(foreign, found));
}

TEST(JamMessageHeaderTest, FieldOffsets) {
  JamMessageHeader h;
  h.signature = kJamSignature;
  h.revision = 0x0102;
  h.reserved_word = 0x0304;
  uint32_t value = 0x10000000;
  // The order here is the order on disk, which the loop over i relies on. Each field gets its own
  // value, from 0x10000001 for subfield_len to 0x10000011 for cost, so exchanged fields are
  // noticed.
  uint32_t* fields[] = {&h.subfield_len,  &h.times_read,     &h.msgid_crc,  &h.reply_crc,
                        &h.reply_to,      &h.reply_first,    &h.reply_next, &h.date_written,
                        &h.date_received, &h.date_processed, &h.msg_num,    &h.attribute,
                        &h.attribute2,    &h.txt_offset,     &h.txt_len,    &h.password_crc,
                        &h.cost};
  for (uint32_t* f : fields) *f = ++value;
  std::vector<uint8_t> bytes(76);
  ASSERT_TRUE(encode_jam_message_header(h, bytes));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<uint8_t>{'J', 'A', 'M', 0}));
  EXPECT_EQ(u16_at(bytes, 4), 0x0102);
  EXPECT_EQ(u16_at(bytes, 6), 0x0304);
  for (size_t i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    // The first 8 bytes hold the signature and two 16-bit words; 17 fields of 4 bytes follow, the
    // last at 8 + 4 * 16 = 72, ending at 76.
    EXPECT_EQ(u32_at(bytes, 8 + 4 * i), 0x10000001u + i);
  }
  JamMessageHeader back;
  ASSERT_TRUE(decode_jam_message_header(bytes, back));
  EXPECT_EQ(back, h);
  EXPECT_FALSE(decode_jam_message_header(std::span<const uint8_t>(bytes).first(75), back));
}

TEST(JamSubfieldTest, EncodeAndDecode) {
  // Room for two subfields back to back: an 8-byte head with 5 data bytes, then a head alone, 21
  // bytes in total. The second starts at 13, with no padding after the odd length.
  std::vector<uint8_t> area(8 + 5 + 8 + 0, 0xEE);
  ASSERT_TRUE(encode_jam_subfield(2000, "hello", area));
  ASSERT_TRUE(encode_jam_subfield(3, "", std::span<uint8_t>(area).subspan(13)));
  EXPECT_EQ(u16_at(area, 0), 2000);
  // The two bytes after the id must be written as zero; left alone they would still hold 0xEE.
  EXPECT_EQ(u16_at(area, 2), 0);
  EXPECT_EQ(u32_at(area, 4), 5u);
  EXPECT_EQ(std::string(area.begin() + 8, area.begin() + 13), "hello");
  JamSubfield sf;
  ASSERT_TRUE(decode_jam_subfield(area, 0, sf));
  EXPECT_EQ(sf.lo_id, 2000);
  EXPECT_EQ(sf.dat_len, 5u);
  EXPECT_TRUE(sf.complete);
  EXPECT_EQ(std::string(sf.data.begin(), sf.data.end()), "hello");
  // sf still holds "hello" from the first call, so the empty data below also proves that decoding
  // replaces old contents.
  ASSERT_TRUE(decode_jam_subfield(area, 13, sf));
  EXPECT_EQ(sf.lo_id, 3);
  EXPECT_TRUE(sf.data.empty());
  EXPECT_FALSE(decode_jam_subfield(area, 14, sf));  // head cut by the end
  // An offset beyond the 21 bytes needs its own check, since size minus offset would wrap to a
  // huge unsigned number.
  EXPECT_FALSE(decode_jam_subfield(area, 1000, sf));
  // One byte short of the 8 + 5 needed.
  std::vector<uint8_t> tight(12);
  EXPECT_FALSE(encode_jam_subfield(1, "hello", tight));
}

// An overlong length is not a decoding failure: the call succeeds, dat_len keeps the stored
// number, data holds the 3 bytes available and complete turns false.
TEST(JamSubfieldTest, DataLongerThanAreaIsCutAndMarked) {
  std::vector<uint8_t> area(8 + 3);
  ASSERT_TRUE(encode_jam_subfield(6, "abc", area));
  // The largest length also catches 32-bit overflow: 8 + 0xFFFFFFFF wraps to 7, which would seem
  // to fit in the 11 bytes.
  area[4] = 0xFF;  // dat_len 0xFFFFFFFF-ish
  area[5] = 0xFF;
  area[6] = 0xFF;
  area[7] = 0xFF;
  JamSubfield sf;
  ASSERT_TRUE(decode_jam_subfield(area, 0, sf));
  EXPECT_EQ(sf.dat_len, 0xFFFFFFFFu);
  EXPECT_FALSE(sf.complete);
  EXPECT_EQ(sf.data.size(), 3u);
}

TEST(JamIndexRecordTest, BytesPresenceAndShortInput) {
  std::vector<uint8_t> bytes(8);
  ASSERT_TRUE(encode_jam_index_record({0xA1B2C3D4, 1024}, bytes));
  // Both words have their low byte first; 1024 is 0x00000400, hence 00 04 00 00.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1, 0x00, 0x04, 0x00, 0x00}));
  JamIndexRecord r;
  ASSERT_TRUE(decode_jam_index_record(bytes, r));
  EXPECT_EQ(r, (JamIndexRecord{0xA1B2C3D4, 1024}));
  EXPECT_FALSE(decode_jam_index_record(std::span<const uint8_t>(bytes).first(7), r));
  // Presence depends on the offset alone, and just 0xFFFFFFFF there means absent. Neither the CRC
  // nor the sign bit of the offset may decide it.
  EXPECT_TRUE((JamIndexRecord{1, 1024}).is_present());
  // The CRC of an empty recipient name; the record still points at a header.
  EXPECT_TRUE((JamIndexRecord{0xFFFFFFFF, 1024}).is_present());
  EXPECT_FALSE((JamIndexRecord{1, 0xFFFFFFFF}).is_present());
  EXPECT_TRUE((JamIndexRecord{1, 0x80000000}).is_present());  // a header 2 GiB in
  EXPECT_FALSE((JamIndexRecord{0xFFFFFFFF, 0xFFFFFFFF}).is_present());
}

// Four different words in initializer order at offsets 0, 4, 8 and 12 pin the layout; 15 of the 16
// bytes are refused.
TEST(JamLastReadRecordTest, Bytes) {
  std::vector<uint8_t> bytes(16);
  ASSERT_TRUE(encode_jam_last_read_record({1, 2, 3, 0x04050607}, bytes));
  EXPECT_EQ(u32_at(bytes, 0), 1u);
  EXPECT_EQ(u32_at(bytes, 4), 2u);
  EXPECT_EQ(u32_at(bytes, 8), 3u);
  EXPECT_EQ(u32_at(bytes, 12), 0x04050607u);
  JamLastReadRecord r;
  ASSERT_TRUE(decode_jam_last_read_record(bytes, r));
  EXPECT_EQ(r, (JamLastReadRecord{1, 2, 3, 0x04050607}));
  EXPECT_FALSE(decode_jam_last_read_record(std::span<const uint8_t>(bytes).first(15), r));
}

}  // namespace
}  // namespace quelp
