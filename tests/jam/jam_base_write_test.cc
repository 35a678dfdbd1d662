// JamBase writing: the stored bytes of a message, texts through the spill file,
// control lines as subfields, and saves that fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <numeric>

#include "jam/jam_crc.h"
#include "jam_test_util.h"

namespace quelp {
namespace {

using testing::BaseFiles;
using testing::read_base_files;
using testing::StoredMessage;
using testing::StoredSubfield;
using testing::TempDir;

// Unix seconds of a local date and time taken as UTC, as the base stores them.
uint32_t seconds_of(int year, int month, int day, int hour, int minute) {
  // Zero initialisation leaves tm_sec at 0, which matches the base: it stores written dates to the
  // minute. Years count from 1900 and months from 0, so July 4, 2024 becomes 124, 6 and 4.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // timegm reads the fields as UTC. With mktime the expected values would shift with the time zone
  // of the machine running the tests.
  return static_cast<uint32_t>(timegm(&t));
}

// The CRC of the format computed independently: bitwise, A-Z folded, no inversion.
uint32_t reference_crc(const std::string& text) {
  // Starting from all ones without a final inversion means that empty text yields 0xFFFFFFFF, the
  // same value the tests expect for an empty recipient or an absent reply id.
  uint32_t crc = 0xFFFFFFFF;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Folding makes "All" and "ALL" give the same value; bytes outside A-Z pass unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    crc ^= c;
    // One step per bit, lowest bit first, with the reflected form of the CRC-32 polynomial.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return crc;
}

// Gives each test an open echo base in its own temporary directory. Tests write through base_ and
// then check the bytes by reading the files again from disk, so what JamBase holds in memory
// cannot hide a wrong file.
class JamWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stem_ = dir_.file("echo");
    testing::make_base(stem_);
    base_.set_base_path(stem_);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests may rely on an
    // open base.
    ASSERT_EQ(base_.open_base(), 0);
    base_.set_mail_kind(kMailKindEcho);
  }

  // Fetches the stored message at zero-based index position i, following the index record to the
  // header as a reader would. In these bases numbering starts at 1, so message number n is at
  // position n - 1. A position past the end records a failure and returns a default message
  // instead of reading outside the index.
  StoredMessage message(size_t i) {
    const BaseFiles f = read_base_files(stem_);
    const auto index = testing::stored_index(f);
    StoredMessage m;
    EXPECT_LT(i, index.size());
    if (i < index.size()) {
      EXPECT_TRUE(testing::stored_message(f, index[i].hdr_offset, m));
    }
    return m;
  }

  std::string text_of(size_t i) {
    return testing::stored_text(read_base_files(stem_), message(i).header);
  }

  // Declared first and so destroyed last: base_ has closed its files by the time the directory
  // goes away.
  TempDir dir_;
  std::string stem_;
  JamBase base_;
};

TEST_F(JamWriteTest, EchoMessageAsThePosterWritesIt) {
  // The message is written through the MessageBase interface, not through JamBase directly.
  MessageBase& mb = base_;
  const uint32_t before = static_cast<uint32_t>(time(nullptr));
  mb.set_mail_kind(kMailKindEcho);
  mb.start_new_message();
  mb.write_kludge_line("\x01MSGID: 2:280/5555 0a1b2c3d");
  mb.set_from_name("Joe Sysop");
  mb.set_orig_address({2, 280, 5555, 0});
  mb.set_to_name("All");
  mb.set_dest_address({2, 280, 1, 3});
  mb.set_subject("Weekly rules");
  mb.set_date_text("07-04-24");
  // The 30 seconds are given on purpose: the expected date_written below is 13:45 exactly.
  mb.set_time_text("13:45:30");
  mb.set_local(true);
  const std::vector<std::string> lines = {"First line.", "", "Last line.", "--- Quelp 1.04",
                                          " * Origin: Somewhere (2:280/5555)"};
  for (const auto& line : lines) mb.write_text_line(line);
  ASSERT_EQ(mb.save_message(), 0);
  EXPECT_EQ(mb.get_message_number(), 1);
  ASSERT_EQ(mb.close_base(), 0);

  std::string text;
  for (const auto& line : lines) text += line + "\r";
  // The setters above run in a different order from this list. Control lines come first, then
  // recipient, sender, subject, destination and origin in a fixed order. A point of 0 is left out
  // of an address, while point 3 appears as ".3".
  const std::vector<StoredSubfield> subfields = {{4, "2:280/5555 0a1b2c3d"}, {3, "All"},
                                                 {2, "Joe Sysop"},           {6, "Weekly rules"},
                                                 {1, "2:280/1.3"},           {0, "2:280/5555"}};
  uint32_t subfield_len = 0;
  // Each subfield takes 8 bytes ahead of its data. Here that makes 27 + 11 + 17 + 20 + 17 + 18 =
  // 110 bytes, so the header file ends at 1024 + 76 + 110 = 1210.
  for (const auto& sf : subfields) subfield_len += 8 + static_cast<uint32_t>(sf.data.size());

  const BaseFiles f = read_base_files(stem_);
  EXPECT_EQ(f.jdt, text);
  ASSERT_EQ(f.jhr.size(), 1024 + 76 + subfield_len);
  const auto index = testing::stored_index(f);
  // One index record is 8 bytes: the recipient's CRC and the offset of the message header, 4 bytes
  // each.
  ASSERT_EQ(f.jdx.size(), 8u);
  EXPECT_EQ(index[0].to_crc, reference_crc("All"));
  EXPECT_EQ(index[0].hdr_offset, 1024u);

  StoredMessage m;
  ASSERT_TRUE(testing::stored_message(f, 1024, m));
  EXPECT_EQ(m.subfields, subfields);
  const JamMessageHeader& h = m.header;
  EXPECT_EQ(h.signature, kJamSignature);
  EXPECT_EQ(h.revision, 1);
  EXPECT_EQ(h.reserved_word, 0);
  EXPECT_EQ(h.subfield_len, subfield_len);
  EXPECT_EQ(h.times_read, 0u);
  // The CRC covers the id alone, without the "MSGID: " in front of it.
  EXPECT_EQ(h.msgid_crc, reference_crc("2:280/5555 0a1b2c3d"));
  EXPECT_EQ(h.reply_crc, 0xFFFFFFFFu);
  EXPECT_EQ(h.reply_to, 0u);
  EXPECT_EQ(h.reply_first, 0u);
  EXPECT_EQ(h.reply_next, 0u);
  EXPECT_EQ(h.date_written, seconds_of(2024, 7, 4, 13, 45));
  EXPECT_EQ(h.date_received, 0u);
  EXPECT_NEAR(static_cast<double>(h.date_processed), static_cast<double>(before), 86400.0);
  EXPECT_EQ(h.msg_num, 1u);
  // The low bit comes from set_local, the high one from the echo mail kind.
  EXPECT_EQ(h.attribute, 0x00000001u | 0x01000000u);
  EXPECT_EQ(h.attribute2, 0u);
  EXPECT_EQ(h.txt_offset, 0u);
  EXPECT_EQ(h.txt_len, text.size());
  EXPECT_EQ(h.password_crc, 0xFFFFFFFFu);
  EXPECT_EQ(h.cost, 0u);

  const JamBaseHeader b = testing::stored_base_header(f);
  EXPECT_EQ(b.active_msgs, 1u);
  EXPECT_EQ(b.mod_counter, 1u);
  EXPECT_EQ(b.base_msg_num, 1u);
  EXPECT_EQ(b.password_crc, 0xFFFFFFFFu);
  EXPECT_EQ(b.signature, kJamSignature);
}

TEST_F(JamWriteTest, SecondMessageFollowsTheFirst) {
  for (int i = 0; i < 2; ++i) {
    base_.start_new_message();
    base_.set_to_name(i == 0 ? "Alice" : "");
    base_.write_text_line(i == 0 ? "one" : "two two");
    ASSERT_EQ(base_.save_message(), 0);
    EXPECT_EQ(base_.get_message_number(), i + 1);
  }
  const BaseFiles f = read_base_files(stem_);
  const auto index = testing::stored_index(f);
  ASSERT_EQ(index.size(), 2u);
  const StoredMessage first = message(0);
  // Headers lie back to back. "Alice" is the first message's one subfield, 8 + 5 = 13 bytes, so
  // the second header starts at 1024 + 76 + 13 = 1113.
  EXPECT_EQ(index[1].hdr_offset, 1024 + 76 + first.header.subfield_len);
  // An empty recipient gives the CRC of the empty name.
  EXPECT_EQ(index[1].to_crc, 0xFFFFFFFFu);
  const StoredMessage second = message(1);
  EXPECT_EQ(second.header.msg_num, 2u);
  // The text "one" plus its CR fills bytes 0 to 3, so the second text starts at 4; "two two" with
  // its CR is 8 bytes long.
  EXPECT_EQ(second.header.txt_offset, 4u);
  EXPECT_EQ(second.header.txt_len, 8u);
  EXPECT_TRUE(second.subfields.empty());
  EXPECT_EQ(testing::stored_base_header(f).active_msgs, 2u);
  EXPECT_EQ(testing::stored_base_header(f).mod_counter, 2u);
}

TEST_F(JamWriteTest, TextsAcrossTheSpillFileAreStoredByteForByte) {
  // The spill file is created in the working directory. Making that the test's own directory lets
  // the listings below reveal it.
  testing::ScopedCwd cwd(dir_.path());
  // Forces spill files that have a name; an unnamed one would never change the number of directory
  // entries.
  const testing::NamedTemporaryFiles named;
  // The lengths sit on and around one and two fills of the 4000-character buffer, where a
  // character could be lost or doubled at the change from buffer to file.
  for (size_t length : {size_t{0}, size_t{1}, size_t{3999}, size_t{4000}, size_t{4001},
                        size_t{8000}, size_t{8001}, size_t{20000}}) {
    SCOPED_TRACE(length);
    std::string text;
    // The pattern differs from one 4000-character block to the next: position 0 holds '!',
    // position 4000 holds 'V'. Swapped, skipped or repeated blocks therefore show up. The
    // characters run from '!' to 'z', so no CR or LF occurs by accident.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('!' + (i * 7 + i / 91) % 90);
    // A text ending in CR counts as finished, so saving adds nothing and the stored length equals
    // the written one.
    if (!text.empty()) text.back() = '\r';
    const size_t files_before = testing::list_dir(dir_.path()).size();
    base_.start_new_message();
    base_.write_text(text);
    // The spill file exists only once the text went beyond 4000 characters.
    EXPECT_EQ(testing::list_dir(dir_.path()).size(), files_before + (length > 4000 ? 1 : 0));
    // The messages of earlier rounds stay in the text file, so the new text has to start at the
    // file's present end.
    const int32_t text_start = static_cast<int32_t>(read_base_files(stem_).jdt.size());
    ASSERT_EQ(base_.save_message(), 0);
    EXPECT_EQ(testing::list_dir(dir_.path()).size(), files_before);
    const StoredMessage m = message(static_cast<size_t>(base_.get_message_number() - 1));
    EXPECT_EQ(m.header.txt_len, length);
    EXPECT_EQ(m.header.txt_offset, static_cast<uint32_t>(text_start));
    EXPECT_EQ(testing::stored_text(read_base_files(stem_), m.header), text);
  }
}

TEST_F(JamWriteTest, The4001stCharacterMovesTheBufferToASpillFile) {
  testing::ScopedCwd cwd(dir_.path());
  const testing::NamedTemporaryFiles named;
  const size_t files = testing::list_dir(dir_.path()).size();
  base_.start_new_message();
  for (int i = 0; i < 4000; ++i) base_.write_char('a');
  EXPECT_EQ(testing::list_dir(dir_.path()).size(), files);
  // The buffer is already full, so this character first sends its 4000 predecessors to the file.
  // The 'b' itself stays in memory, which is why the file holds nothing but 'a'.
  base_.write_char('b');
  const auto names = testing::list_dir(dir_.path());
  ASSERT_EQ(names.size(), files + 1);
  std::string spill;
  for (const auto& n : names) {
    // The base's own files are all named echo.*, so the remaining entry is the spill file.
    if (n.rfind("echo.", 0) != 0) spill = n;
  }
  EXPECT_EQ(testing::read_file(dir_.file(spill)), std::string(4000, 'a'));
}

TEST_F(JamWriteTest, UnsavedSpillFileIsRemovedByStartAndByDestroy) {
  testing::ScopedCwd cwd(dir_.path());
  const testing::NamedTemporaryFiles named;
  const size_t files = testing::list_dir(dir_.path()).size();
  base_.start_new_message();
  base_.write_text(std::string(5000, 'x'));
  EXPECT_EQ(testing::list_dir(dir_.path()).size(), files + 1);
  // Starting again discards the unsaved text together with its spill file, without a save in
  // between.
  base_.start_new_message();
  EXPECT_EQ(testing::list_dir(dir_.path()).size(), files);
  {
    // A second object on the same files, while base_ remains open, so that leaving the scope runs
    // the destructor with an unsaved spill file still in use.
    JamBase other;
    other.set_base_path(stem_);
    ASSERT_EQ(other.open_base(), 0);
    other.start_new_message();
    other.write_text(std::string(5000, 'y'));
    EXPECT_EQ(testing::list_dir(dir_.path()).size(), files + 1);
  }
  EXPECT_EQ(testing::list_dir(dir_.path()).size(), files);
}

// A text that needs the spill file removes the program's own spill files that stopped
// runs left in the spill directory more than an hour ago; a newer one stays.
TEST_F(JamWriteTest, SpillRemovesLeftoverSpillFilesOlderThanAnHour) {
  testing::ScopedCwd cwd(dir_.path());
  // Both names carry the program's own prefix, since the cleanup applies to its own leftovers; the
  // two files differ in age, not in the kind of name.
  const std::string old_name = std::string(kTemporaryPrefix) + "Xy12Zw";
  const std::string new_name = std::string(kTemporaryPrefix) + "Ab34Cd";
  testing::write_file(dir_.file(old_name), std::string(4000, 'a'));
  testing::write_file(dir_.file(new_name), std::string(4000, 'b'));
  // The two entries are access and modification time. 7200 seconds is clearly beyond the one-hour
  // limit, while the other file keeps the time of its creation just now.
  const struct timespec two_hours_ago[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir_.file(old_name).c_str(), two_hours_ago, 0), 0);
  base_.start_new_message();
  base_.write_text(std::string(3000, 'x'));
  EXPECT_TRUE(testing::path_exists(dir_.file(old_name)));  // no spill yet
  // 3000 more characters make 6000, beyond the 4000 that fit in memory. The first spill happens
  // here, and with it the cleanup.
  base_.write_text(std::string(3000, 'x'));
  ASSERT_EQ(base_.save_message(), 0);
  EXPECT_FALSE(testing::path_exists(dir_.file(old_name)));
  EXPECT_EQ(testing::read_file(dir_.file(new_name)), std::string(4000, 'b'));
}

// Where the system makes unnamed files, the spill file is one: the directory never shows
// it, the text is stored byte for byte, and an unsaved message leaves nothing either.
TEST_F(JamWriteTest, UnnamedSpillFileNeverAppearsInTheDirectory) {
  // Named temporary files are not requested here, so the spill file is made in the system's usual
  // way.
  testing::ScopedCwd cwd(dir_.path());
  const auto files = testing::list_dir(dir_.path());
  std::string text;
  // 9001 characters fill the buffer twice and leave 1001 over, so the text is put together from
  // both file and memory.
  for (size_t i = 0; i < 9001; ++i) text += static_cast<char>('!' + (i * 7 + i / 91) % 90);
  text.back() = '\r';
  base_.start_new_message();
  base_.write_text(text);
  EXPECT_EQ(testing::list_dir(dir_.path()), files);
  ASSERT_EQ(base_.save_message(), 0);
  EXPECT_EQ(base_.last_error(), 0);
  EXPECT_EQ(testing::list_dir(dir_.path()), files);
  const StoredMessage m = message(static_cast<size_t>(base_.get_message_number() - 1));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two texts of 9001 characters.
  EXPECT_TRUE(testing::stored_text(read_base_files(stem_), m.header) == text);
  {
    JamBase other;
    other.set_base_path(stem_);
    ASSERT_EQ(other.open_base(), 0);
    other.start_new_message();
    other.write_text(std::string(5000, 'y'));
  }
  EXPECT_EQ(testing::list_dir(dir_.path()), files);
}

TEST_F(JamWriteTest, SpillFailureStoresNothingAndReportsTheCode) {
  testing::ScopedCwd cwd(dir_.path());
  const BaseFiles before = read_base_files(stem_);
  base_.start_new_message();
  base_.set_to_name("All");
  // Exactly 4000 characters fill the buffer without any file access. The spill is thus left to the
  // single character written while the fault is active.
  base_.write_text(std::string(4000, 'x'));
  {
    testing::WriteFault fault("*spill*", kDosDiskFull);
    base_.write_char('y');
    EXPECT_EQ(fault.hits(), 1);
  }
  EXPECT_EQ(base_.last_error(), kDosDiskFull);
  // The fault is gone by now, but the message stays given up: later text must not turn it into a
  // message with a hole in the middle, and the save still returns the first error.
  base_.write_text(std::string(100, 'z'));
  EXPECT_EQ(base_.save_message(), kDosDiskFull);
  EXPECT_EQ(read_base_files(stem_), before);
  // The four entries are the files of the base itself.
  EXPECT_EQ(testing::list_dir(dir_.path()).size(), 4u);  // no spill file left
  // A second save of the given-up message stores nothing either.
  EXPECT_EQ(base_.save_message(), kDosDiskFull);
  EXPECT_EQ(read_base_files(stem_), before);
}

// A text is finished when it ends in CR, or in LF after CR; otherwise saving appends CR LF.
// "abc\rdef" has 7 characters and is stored as 9. Empty text stays empty instead of turning into
// one blank line. The stored length includes what was appended.
TEST_F(JamWriteTest, UnfinishedLastLineGetsCrLf) {
  const struct {
    std::string written;
    std::string stored;
  } cases[] = {
      {"abc", "abc\r\n"},
      {"abc\r", "abc\r"},
      {"abc\rdef", "abc\rdef\r\n"},
      {"abc\r\n", "abc\r\n"},  // LF after CR leaves the line finished
      {"", ""},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].written);
    base_.start_new_message();
    base_.write_text(cases[i].written);
    ASSERT_EQ(base_.save_message(), 0);
    // Every round saves exactly one message, so the case number is also the message's index
    // position.
    EXPECT_EQ(text_of(i), cases[i].stored);
    EXPECT_EQ(message(i).header.txt_len, cases[i].stored.size());
  }
}

// A known control line loses its keyword and gets a subfield type of its own; an unknown one is
// stored whole as type 2000. INTL, TOPT and FMPT lines yield no subfield at all. Surrounding
// blanks and the leading 0x01 are stripped, and subfields keep the order of writing.
TEST_F(JamWriteTest, ControlLinesBecomeSubfields) {
  base_.start_new_message();
  base_.write_kludge_line("\x01PID: Quelp 1.04 ");
  base_.write_kludge_line("\x01MSGID: 1:2/3 abcdef01");
  base_.write_kludge_line("\x01INTL 1:2/3 1:2/4");
  base_.write_kludge_line("\x01TOPT 5");
  // The literal is split because F is a hexadecimal digit: "\x01FMPT" in one piece would be read
  // as the character 0x1F followed by "MPT". FLAGS below needs the same split.
  base_.write_kludge_line(
      "\x01"
      "FMPT 6");
  base_.write_kludge_line("\x01REPLY: 1:2/4 12345678");
  base_.write_kludge_line("\x01PATH: 2/3 4");
  base_.write_kludge_line(
      "\x01"
      "FLAGS KFS");
  // The 0x01 in front is optional: this line is accepted without it.
  base_.write_kludge_line("  CHRS: IBMPC 2 ");
  ASSERT_EQ(base_.save_message(), 0);
  const StoredMessage m = message(0);
  EXPECT_EQ(m.subfields, (std::vector<StoredSubfield>{{7, "Quelp 1.04"},
                                                      {4, "1:2/3 abcdef01"},
                                                      {5, "1:2/4 12345678"},
                                                      {2002, "2/3 4"},
                                                      {2000, "FLAGS KFS"},
                                                      {2000, "CHRS: IBMPC 2"}}));
  EXPECT_EQ(m.header.msgid_crc, reference_crc("1:2/3 abcdef01"));
  EXPECT_EQ(m.header.reply_crc, reference_crc("1:2/4 12345678"));
  // Control lines are kept out of the message text.
  EXPECT_EQ(text_of(0), "");
}

// A PID value keeps 40 characters and a MSGID value 100. The CRC is taken after the cut, so it
// matches the id that a reader finds in the subfield.
TEST_F(JamWriteTest, ControlLineValuesAreCutToTheirWidths) {
  base_.start_new_message();
  base_.write_kludge_line("\x01PID: " + std::string(60, 'p'));
  base_.write_kludge_line("\x01MSGID: " + std::string(150, 'm'));
  ASSERT_EQ(base_.save_message(), 0);
  const StoredMessage m = message(0);
  ASSERT_EQ(m.subfields.size(), 2u);
  EXPECT_EQ(m.subfields[0].data, std::string(40, 'p'));
  EXPECT_EQ(m.subfields[1].data, std::string(100, 'm'));
  EXPECT_EQ(m.header.msgid_crc, reference_crc(std::string(100, 'm')));
}

TEST_F(JamWriteTest, SubfieldsThatDoNotFitAreDroppedLaterShorterOnesKept) {
  base_.start_new_message();
  // 15 control lines of 8 + 247 bytes: 3825 bytes of subfields.
  for (int i = 0; i < 15; ++i)
    base_.write_kludge_line(std::string(247, static_cast<char>('a' + i)));
  base_.write_kludge_line(std::string(200, 'X'));  // 3825 + 208 = 4033: dropped
  base_.write_kludge_line(std::string(100, 'Y'));  // 3933: kept
  base_.set_to_name(std::string(51, 'T'));         // 3933 + 59 = 3992: kept
  base_.set_from_name("");                         // absent
  base_.set_subject("S");                          // 3992 + 9 = 4001: dropped
  base_.set_orig_address({1, 2, 3, 0});            // "1:2/3": 3992 + 13 = 4005: dropped
  ASSERT_EQ(base_.save_message(), 0);
  const StoredMessage m = message(0);
  // 15 filler lines, the Y line and the recipient make 17. A subfield that does not fit is skipped
  // by itself and does not end the list, so shorter ones after it still get in. Names and subject
  // are counted after the control lines and compete for what those leave.
  ASSERT_EQ(m.subfields.size(), 17u);
  EXPECT_EQ(m.subfields[15], (StoredSubfield{2000, std::string(100, 'Y')}));
  EXPECT_EQ(m.subfields[16], (StoredSubfield{3, std::string(51, 'T')}));
  EXPECT_EQ(m.header.subfield_len, 3992u);
}

// The sum of the subfields has to stay below 4000: 3992 + 8 = 4000 is refused, 3991 + 8 = 3999 is
// accepted. An empty control line is handy for this, as it costs just the 8 bytes in front of its
// data.
TEST_F(JamWriteTest, SubfieldReachingExactly4000IsDropped) {
  base_.start_new_message();
  for (int i = 0; i < 15; ++i) base_.write_kludge_line(std::string(247, 'k'));  // 3825
  base_.write_kludge_line(std::string(159, 'z'));                               // 3825 + 167 = 3992
  // Empty names and subjects produce no subfield, so they do not disturb the sum, whereas an empty
  // control line does produce one.
  base_.set_to_name("");
  base_.set_subject("");
  base_.write_kludge_line("");  // 3992 + 8 = 4000: dropped
  ASSERT_EQ(base_.save_message(), 0);
  EXPECT_EQ(message(0).header.subfield_len, 3992u);
  base_.start_new_message();
  for (int i = 0; i < 15; ++i) base_.write_kludge_line(std::string(247, 'k'));
  base_.write_kludge_line(std::string(158, 'z'));  // 3991
  base_.write_kludge_line("");                     // 3999: kept
  ASSERT_EQ(base_.save_message(), 0);
  EXPECT_EQ(message(1).header.subfield_len, 3999u);
}

TEST_F(JamWriteTest, AttributesAndMessageTypeBits) {
  struct Case {
    const char* name;
    uint8_t kind;
    // A plain function pointer is enough because none of the lambdas below captures anything.
    void (*set)(MessageBase&);
    uint32_t expected;
  };
  // The type bit follows the mail kind: 0 gives 0x00800000, 1 gives 0x01000000, 2 gives
  // 0x02000000, and another value such as 7 gives none. The remaining bits come from the setters,
  // so "local kind" is 0x00800000 with 0x08 for received.
  const Case cases[] = {
      {"echo local", 1, [](MessageBase& b) { b.set_local(true); }, 0x01000001},
      {"netmail", 2,
       [](MessageBase& b) {
         b.set_kill_sent(true);
         b.set_private(true);
         b.set_sent(false);
         b.set_crash(true);
       },
       0x02000000 | 0x20 | 0x04 | 0x100},
      {"local kind", 0, [](MessageBase& b) { b.set_received(true); }, 0x00800008},
      {"other kind", 7, [](MessageBase& b) { b.set_audit_request(true); }, 0x00020000},
      {"set then cleared", 1,
       [](MessageBase& b) {
         b.set_file_attach(true);
         b.set_return_receipt_request(true);
         b.set_file_attach(false);
         // This setter adds no bit. What remains is 0x00010000 for the receipt request and
         // 0x01000000 for the kind, since the file attach bit was cleared again.
         b.set_is_return_receipt(true);
       },
       0x01010000},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    base_.set_mail_kind(cases[i].kind);
    base_.start_new_message();
    cases[i].set(base_);
    ASSERT_EQ(base_.save_message(), 0);
    EXPECT_EQ(message(i).header.attribute, cases[i].expected);
  }
}

TEST_F(JamWriteTest, FileRequestStoresSubjectAsRequestedFile) {
  base_.start_new_message();
  base_.set_subject("FILES.ZIP");
  // The request flag is set after the subject, so the subfield type can only be settled when
  // saving: 11 replaces the usual 6, and the subject is not stored twice.
  base_.set_file_request(true);
  ASSERT_EQ(base_.save_message(), 0);
  EXPECT_EQ(message(0).subfields, (std::vector<StoredSubfield>{{11, "FILES.ZIP"}}));
}

TEST_F(JamWriteTest, HeaderFieldSettersAndCuts) {
  base_.start_new_message();
  base_.set_cost(0xBEEF);
  base_.set_reply_to(17);
  base_.set_first_reply(18);
  base_.set_next_reply(19);
  // Five characters over the 65 kept for a name; the subject below is 20 over its 100. Both are
  // cut without an error.
  base_.set_from_name(std::string(70, 'f'));
  base_.set_subject(std::string(120, 's'));
  ASSERT_EQ(base_.save_message(), 0);
  const StoredMessage m = message(0);
  EXPECT_EQ(m.header.cost, 0xBEEFu);
  EXPECT_EQ(m.header.reply_to, 17u);
  EXPECT_EQ(m.header.reply_first, 18u);
  EXPECT_EQ(m.header.reply_next, 19u);
  EXPECT_EQ(m.subfields,
            (std::vector<StoredSubfield>{{2, std::string(65, 'f')}, {6, std::string(100, 's')}}));
}

// Dates read month-day-year. Two-digit years from 80 on belong to the 1900s and those below to the
// 2000s, hence 79 gives 2079 and 80 gives 1980. Seconds are ignored: 00:00:59 is stored as
// midnight. The 2079 value is beyond the signed 32-bit range, so the field has to be treated as
// unsigned.
TEST_F(JamWriteTest, DateWrittenFromTheTexts) {
  const struct {
    const char* date;
    const char* time;
    uint32_t expected;
  } cases[] = {
      {"07-04-24", "13:45:30", seconds_of(2024, 7, 4, 13, 45)},
      {"12-31-79", "23:59", seconds_of(2079, 12, 31, 23, 59)},
      {"01-01-80", "00:00:59", seconds_of(1980, 1, 1, 0, 0)},
      {"02-29-00", "12:00", seconds_of(2000, 2, 29, 12, 0)},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].date);
    base_.start_new_message();
    base_.set_date_text(cases[i].date);
    base_.set_time_text(cases[i].time);
    ASSERT_EQ(base_.save_message(), 0);
    EXPECT_EQ(message(i).header.date_written, cases[i].expected);
  }
}

// The texts are too short to hold all their parts, or hold no digits. The save must still succeed;
// which date it stores is not laid down here.
TEST_F(JamWriteTest, ShortOrGarbledDateTextsDoNotCrash) {
  for (const char* date : {"", "1", "07-0", "xx-yy-zz"}) {
    SCOPED_TRACE(date);
    base_.start_new_message();
    base_.set_date_text(date);
    base_.set_time_text("");
    EXPECT_EQ(base_.save_message(), 0);
  }
}

TEST_F(JamWriteTest, SaveWithoutAStartedMessageStoresNothing) {
  const BaseFiles before = read_base_files(stem_);
  // No message was started since the base was opened, so there is nothing to save, and the files
  // must stay untouched.
  EXPECT_EQ(base_.save_message(), kJamNoMessage);
  base_.start_new_message();
  base_.write_text_line("once");
  ASSERT_EQ(base_.save_message(), 0);
  const BaseFiles after_one = read_base_files(stem_);
  EXPECT_NE(after_one, before);
  // The stored message is not stored a second time.
  EXPECT_EQ(base_.save_message(), kJamNoMessage);
  EXPECT_EQ(read_base_files(stem_), after_one);
}

// The writer's position stays inside the characters collected: moving it back drops
// what followed, a position outside them is refused, and rewinding for reading ends
// the started message (the text buffer then serves the reader).
TEST_F(JamWriteTest, TextPositionWhileWritingStaysInsideTheText) {
  testing::ScopedCwd cwd(dir_.path());
  // The position is set after writing and one CR is added, so an accepted position p stores p + 1
  // characters: 4 gives 5. A refused one leaves all 10 in place and stores 11. In the last case
  // position 100 lies in the part already moved to the spill file; it is refused as well, hence
  // 5001.
  const struct {
    const char* name;
    size_t written;
    int32_t position;
    size_t stored;
  } cases[] = {
      {"back within the buffer", 10, 4, 5},
      {"to the end", 10, 10, 11},
      {"negative", 10, -5, 11},
      {"beyond the end", 10, 3000, 11},
      {"far beyond the buffer", 10, 100000, 11},
      {"back into the spill file", 5000, 100, 5001},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    base_.start_new_message();
    base_.write_text(std::string(cases[i].written, 'w'));
    base_.set_text_position(cases[i].position);
    // The CR also finishes the text, so saving appends nothing that would blur the expected
    // length.
    base_.write_char('\r');
    ASSERT_EQ(base_.save_message(), 0);
    EXPECT_EQ(text_of(i), std::string(cases[i].stored - 1, 'w') + "\r");
  }
  // A message with a control line, read: its kludge text is where rewind_text points.
  base_.start_new_message();
  base_.set_to_name("All");
  base_.write_kludge_line("\x01PID: x");
  ASSERT_EQ(base_.save_message(), 0);
  const int32_t last = base_.get_message_number();
  // Reading a stored message first leaves reader state in the object, which the following start
  // and rewind then have to deal with.
  base_.seek_message(last);
  base_.read_message_header();
  ASSERT_EQ(base_.get_message_number(), last);
  base_.start_new_message();
  base_.rewind_text();
  base_.write_char('x');
  // The rewind ended the started message, so the character written after it belongs to none and
  // the save finds nothing to store.
  EXPECT_EQ(base_.save_message(), kJamNoMessage);
  EXPECT_EQ(base_.highest_message_number(), last);
}

// The base header is written first with the save's mark, last with the counters.
TEST_F(JamWriteTest, SaveWritesMarkThenTextThenHeaderThenIndexRecordThenBaseHeader) {
  base_.start_new_message();
  base_.set_to_name("All");
  base_.write_text_line("ordered");
  std::vector<std::string> order;
  // The hook is asked before each write and gets the descriptor; returning 0 lets the write go
  // ahead. The path's last four characters are the extension, which is enough to tell the files
  // apart.
  platform_faults().write = [&order](int fd) -> uint16_t {
    const std::string path = testing::fd_path(fd);
    order.push_back(path.substr(path.size() - 4));
    return 0;
  };
  const uint16_t code = base_.save_message();
  // The hook refers to the local vector, so it is removed before the assertion, which would leave
  // the function on failure and let later writes reach a dead object.
  platform_faults().write = nullptr;
  ASSERT_EQ(code, 0);
  // The index record comes after the text and the header it leads to, so a message becomes
  // reachable once both have been written.
  EXPECT_EQ(order, (std::vector<std::string>{".jhr", ".jdt", ".jhr", ".jdx", ".jhr"}));
}

// A save whose write to one of the files fails leaves the three files as they were.
TEST_F(JamWriteTest, FailedWriteLeavesTheFilesAsBefore) {
  testing::ScopedCwd cwd(dir_.path());
  base_.start_new_message();
  // With one message already stored, undoing a save means returning to the earlier sizes and
  // contents, not simply emptying the files.
  base_.set_to_name("Existing");
  base_.write_text_line("already here");
  ASSERT_EQ(base_.save_message(), 0);
  const struct {
    const char* tail;
    uint16_t code;
    size_t text_length;
  } cases[] = {
      {".jdt", kDosDiskFull, 10},       {".jhr", kDosDiskFull, 10}, {".jdx", kDosDiskFull, 10},
      {".jhr", kDosAccessDenied, 9000}, {".jdx", 29, 9000},         {".jdt", kDosDiskFull, 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tail) + " " + std::to_string(c.code) + " " +
                 std::to_string(c.text_length));
    const BaseFiles before = read_base_files(stem_);
    const size_t dir_entries = testing::list_dir(dir_.path()).size();
    JamBase other;
    other.set_base_path(stem_);
    ASSERT_EQ(other.open_base(), 0);
    other.set_mail_kind(kMailKindEcho);
    other.start_new_message();
    other.write_kludge_line("\x01MSGID: 1:1/1 1");
    other.set_to_name("All");
    other.set_from_name("Me");
    other.write_text(std::string(c.text_length, 't'));
    {
      testing::WriteFault fault(c.tail, c.code);
      EXPECT_EQ(other.save_message(), c.code);
      // Proves that the fault was really met, so the unchanged files below come from undoing the
      // save and not from a save that never wrote.
      EXPECT_GE(fault.hits(), 1);
    }
    // By the time the text write fails, the mark is already in the base header; when the index
    // write fails, text and message header are on disk too. All of that has to be undone for the
    // bytes to match.
    EXPECT_EQ(read_base_files(stem_), before);
    EXPECT_EQ(testing::list_dir(dir_.path()).size(), dir_entries);  // spill file gone
    // The base works on: the next message is saved as usual.
    other.start_new_message();
    other.set_to_name("Next");
    other.write_text_line("next");
    ASSERT_EQ(other.save_message(), 0);
    const BaseFiles after = read_base_files(stem_);
    const auto index = testing::stored_index(after);
    StoredMessage m;
    ASSERT_TRUE(testing::stored_message(after, index.back().hdr_offset, m));
    // Numbering starts at 1 and the failed save used up no number, so the newest message's number
    // equals the count of index records.
    EXPECT_EQ(m.header.msg_num, index.size());
    EXPECT_EQ(testing::stored_text(after, m.header), "next\r");
    // The header file grew by exactly one message header with its subfields, so nothing of the
    // failed attempt lies in between.
    EXPECT_EQ(after.jhr.size(), before.jhr.size() + 76 + m.header.subfield_len);
  }
}

TEST_F(JamWriteTest, FailedBaseHeaderWriteKeepsTheMessage) {
  // Only the base header rewrite fails (the third write to the header file, after the
  // mark and the message header): the message is complete and indexed, the counters on
  // disk lag behind until the next save, which counts it.
  const BaseFiles before = read_base_files(stem_);
  base_.start_new_message();
  base_.set_to_name("All");
  base_.write_text_line("x");
  int writes = 0;
  platform_faults().write = [&writes](int fd) -> uint16_t {
    if (!testing::ends_with(testing::fd_path(fd), ".jhr")) return 0;
    // Just the third header-file write fails. The counter moves past 3 afterwards, so a further
    // write to that file would go through.
    return ++writes == 3 ? kDosDiskFull : 0;
  };
  // Success is reported even though the last write failed: returning an error for a message that
  // is already indexed would invite the caller to save it again.
  EXPECT_EQ(base_.save_message(), 0);
  platform_faults().write = nullptr;
  const BaseFiles after = read_base_files(stem_);
  EXPECT_EQ(testing::stored_index(after).size(), 1u);
  EXPECT_EQ(testing::stored_base_header(after).active_msgs, 0u);
  EXPECT_EQ(after.jdt, "x\r");
  EXPECT_NE(after.jhr.size(), before.jhr.size());
  base_.start_new_message();
  base_.set_to_name("All");
  base_.write_text_line("y");
  ASSERT_EQ(base_.save_message(), 0);
  const JamBaseHeader healed = testing::stored_base_header(read_base_files(stem_));
  // Adding one to the 0 left on disk would give 1. Both counters must reach 2, so the second save
  // makes up for the update that was lost.
  EXPECT_EQ(healed.active_msgs, 2u);
  EXPECT_EQ(healed.mod_counter, 2u);
  // Once a save is complete, the reserved bytes must again equal those of a default-constructed
  // header.
  EXPECT_EQ(healed.reserved, JamBaseHeader{}.reserved);
}

}  // namespace
}  // namespace quelp
