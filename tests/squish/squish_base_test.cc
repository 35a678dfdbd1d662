// SquishBase as a whole: creating and opening a base, posting into an empty and into a
// well-filled base (the stored bytes, the links, the index and the header after each
// save), netmail with its address lines, and reading back through the interface.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "squish_test_util.h"
#include "support/platform.h"

namespace quelp {
namespace {

using testing::read_squish_files;
using testing::SquishFiles;
using testing::SquishPost;
using testing::StoredFrame;
using testing::TempDir;

// The missing directories sub/dir are made as well. The name in the header is the last part of the
// path, and the dot in it is kept: the extensions are added to My.Echo, they do not replace .Echo.
TEST(SquishCreateTest, EmptyBaseIsAHeaderAndAnEmptyIndex) {
  TempDir dir;
  const std::string stem = dir.file("sub/dir/My.Echo");
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.create_base(0, 0), 0);
  const SquishFiles f = read_squish_files(stem);
  ASSERT_EQ(f.sqd.size(), 256u);
  EXPECT_EQ(f.sqi, "");
  EXPECT_EQ(testing::stored_squish_header(f), new_squish_base_header("My.Echo"));
  EXPECT_EQ(testing::list_dir(dir.file("sub/dir")),
            (std::vector<std::string>{"My.Echo.sqd", "My.Echo.sqi"}));
  EXPECT_TRUE(base.base_exists());
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.count_messages(), 0u);
  // In an empty base even the first position is not found, so a reading loop ends before its first
  // step.
  base.seek_message(1);
  EXPECT_FALSE(base.seek_found());
}

// Either file alone is enough to refuse. The listing shows that the other one was not made on the
// way, and the content that nothing was overwritten.
TEST(SquishCreateTest, RefusesWhenEitherFileIsThere) {
  for (const char* present : {".sqd", ".sqi"}) {
    SCOPED_TRACE(present);
    TempDir dir;
    const std::string stem = dir.file("echo");
    testing::write_file(stem + present, "keep");
    SquishBase base;
    base.set_base_path(stem);
    EXPECT_EQ(base.create_base(0, 0), kDosFileExists);
    EXPECT_EQ(testing::list_dir(dir.path()),
              std::vector<std::string>{std::string("echo") + present});
    EXPECT_EQ(testing::read_file(stem + present), "keep");
  }
}

TEST(SquishOpenTest, WhatCannotBeOpened) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  SquishBase base;
  base.set_base_path(stem);
  EXPECT_EQ(base.open_base(), kDosFileNotFound);
  EXPECT_FALSE(base.base_exists());
  testing::make_squish_base(stem);
  // Each damaged case below starts from this intact copy, so it differs from a good base in one
  // respect only.
  SquishFiles good = read_squish_files(stem);

  SquishFiles f = good;
  // One byte less than the 256 of the base header, so reading it runs past the end of the file.
  f.sqd.resize(255);
  testing::write_squish_files(stem, f);
  EXPECT_EQ(base.open_base(), kDosReadPastEnd);

  f = good;
  f.sqd[1] = 0;  // len 0x100 -> 0
  testing::write_squish_files(stem, f);
  EXPECT_EQ(base.open_base(), kSquishInvalidData);

  // The data file is put back intact, so the missing index alone causes the error.
  f = good;
  std::filesystem::remove(stem + ".sqi");
  testing::write_file(stem + ".sqd", f.sqd);
  EXPECT_EQ(base.open_base(), kDosFileNotFound);
}

// A frame whose message cannot be located is not guessed at: reading yields nothing, and posting
// is refused before a byte of either file changes.
TEST(SquishOpenTest, FrameHeaderOfAnotherSizeReadsNoMessageAndTakesNone) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  ASSERT_EQ(testing::post_squish(stem, SquishPost{}), 0);
  SquishFiles f = read_squish_files(stem);
  f.sqd[130] = 30;  // sz_sqhdr
  testing::write_squish_files(stem, f);
  EXPECT_EQ(testing::read_all_messages(stem), std::vector<std::string>{});
  EXPECT_EQ(testing::post_squish(stem, SquishPost{}), kSquishInvalidData);
  EXPECT_EQ(read_squish_files(stem), f);
}

TEST(SquishOpenTest, OpeningAgainDoesNotLeakDescriptors) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  // The system hands out the lowest free descriptor, so the number of a file opened and closed at
  // once shows where the free ones begin. If any of the 20 openings kept one, the second probe
  // would get a higher number. The base is opened before the first probe so that its own
  // descriptors are already counted.
  const int probe = open("/dev/null", O_RDONLY);
  close(probe);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(base.open_base(), 0);
  const int after = open("/dev/null", O_RDONLY);
  close(after);
  EXPECT_EQ(after, probe);
}

TEST(SquishWriteTest, FirstAndSecondMessageInAnEmptyBase) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  SquishPost m;
  testing::compose_posted(base, m);
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.get_message_number(), 1u);

  SquishFiles f = read_squish_files(stem);
  // Control lines are stored one after another, each begun by its \x01 and without a CR, while
  // each text line ends in one.
  const std::string control = "\x01MSGID: 2:5020/9999 12345678\x01PID: Quelp test";
  const std::string text = "Hello there.\r--- Quelp\r * Origin: Test node (2:5020/9999)\r";
  const uint32_t length = static_cast<uint32_t>(238 + control.size() + text.size());
  SquishBaseHeader expected = new_squish_base_header("echo");
  expected.num_msg = expected.high_msg = 1;
  // This is the next uid to give out, so it is one ahead of the message just stored.
  expected.uid = 2;
  expected.begin_frame = expected.last_frame = 256;
  // With a length of 340 this is 256 + 28 + 340 = 624, which is both the end of the file and the
  // place where the next frame goes.
  expected.end_frame = 256 + 28 + length;
  EXPECT_EQ(testing::stored_squish_header(f), expected);
  EXPECT_EQ(f.sqd.size(), expected.end_frame);
  StoredFrame first;
  ASSERT_TRUE(testing::stored_frame(f, 256, first));
  // The only frame has no neighbours, so both links are 0. The frame and message lengths are equal
  // because no room is left over.
  EXPECT_EQ(first.frame,
            (SquishFrameHeader{kSquishFrameId, 0, 0, length, length,
                               static_cast<uint32_t>(control.size()), kSquishFrameNormal, 0}));
  SquishMessageHeader h;
  h.attribute = kSquishAttrLocal | kSquishAttrUid;
  h.from = m.from;
  h.to = m.to;
  h.subject = m.subject;
  h.orig = m.orig;
  h.dest = m.dest;
  h.date_written = pack_dos_time({2026, 12, 24, 19, 51, 10});
  h.date_arrived = first.header.date_arrived;  // the clock's
  h.uid = 1;
  h.ftsc_date = "24 Dec 26  19:51:10";
  EXPECT_EQ(first.header, h);
  // The expected header took its arrival date from the stored one, so the comparison above could
  // not fail on it. This is the only check that it was filled in.
  EXPECT_NE(first.header.date_arrived, 0u);
  EXPECT_EQ(first.control, control);
  EXPECT_EQ(first.text, text);
  const std::vector<SquishIndexRecord> index = {{256, 1, squish_name_hash("All")}};
  EXPECT_EQ(testing::stored_squish_index(f), index);

  // The second message goes through the same open base, so the header and the links must carry on
  // from the first save without opening again.
  m.to = "Second Reader";
  testing::compose_posted(base, m);
  // The attribute is set on the message being composed, so this stands after the message is
  // started and before it is saved.
  base.set_received(true);
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.get_message_number(), 2u);
  f = read_squish_files(stem);
  const SquishBaseHeader b = testing::stored_squish_header(f);
  // The second frame begins where the first ended, at 624.
  const uint32_t second = 256 + 28 + length;
  EXPECT_EQ(b.num_msg, 2u);
  EXPECT_EQ(b.high_msg, 2u);
  EXPECT_EQ(b.uid, 3u);
  EXPECT_EQ(b.begin_frame, 256u);
  EXPECT_EQ(b.last_frame, second);
  EXPECT_EQ(b.end_frame, f.sqd.size());
  ASSERT_TRUE(testing::stored_frame(f, 256, first));
  // Saving also changes the frame before: its forward link was 0 and now points to the new frame,
  // whose backward link answers it.
  EXPECT_EQ(first.frame.next_frame, second);
  StoredFrame next;
  ASSERT_TRUE(testing::stored_frame(f, second, next));
  EXPECT_EQ(next.frame.prev_frame, 256u);
  EXPECT_EQ(next.frame.next_frame, 0u);
  EXPECT_EQ(next.header.uid, 2u);
  EXPECT_EQ(next.header.attribute, kSquishAttrLocal | kSquishAttrUid | kSquishAttrRead);
  // The read bit of the hash follows the Read attribute.
  EXPECT_EQ(testing::stored_squish_index(f)[1],
            (SquishIndexRecord{second, 2, squish_name_hash("Second Reader") | 0x80000000u}));
}

// A save keeps what is the scanner's and the packer's, and the base's name and reserved
// bytes, as another program left them.
TEST(SquishWriteTest, OtherHeaderFieldsStayAsTheyAre) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  SquishFiles f = read_squish_files(stem);
  SquishBaseHeader h = testing::stored_squish_header(f);
  h.high_water = 77;
  h.skip_msg = 3;
  h.max_msg = 500;
  h.keep_days = 30;
  h.uid = 1000;
  // An emptied name must stay empty and not be filled in again from the path.
  h.base_name.fill(0);
  h.tail[5] = 9;
  std::array<uint8_t, 256> block{};
  encode_squish_base_header(h, block);
  // Only the header block is replaced. The index is still the empty one, which agrees with a base
  // without messages.
  f.sqd = testing::bytes_text(block);
  testing::write_squish_files(stem, f);
  ASSERT_EQ(testing::post_squish(stem, SquishPost{}), 0);
  SquishBaseHeader after = testing::stored_squish_header(read_squish_files(stem));
  // The stored message took 1000, so the next one to give out is 1001.
  EXPECT_EQ(after.uid, 1001u);
  // The fields that a save has to change are set back to their values before it. All that remains
  // must then equal the header written above, so a field changed by mistake is caught without
  // being named.
  after.uid = h.uid;
  after.num_msg = after.high_msg = 0;
  after.begin_frame = after.last_frame = 0;
  after.end_frame = 256;
  EXPECT_EQ(after, h);
}

TEST(SquishWriteTest, NetmailGetsItsAddressLinesAndControlLinesTheirShape) {
  TempDir dir;
  const std::string stem = dir.file("netmail");
  testing::make_squish_base(stem);
  // INTL names the destination first and is written even when both zones are the same. A point
  // number is not part of it: the sender's goes into FMPT and the recipient's into TOPT, each only
  // when it is not 0 and each before INTL. The FMPT literal is split because F is a hex digit and
  // would extend the escape.
  const struct {
    FidoAddress orig, dest;
    std::string lines;
  } cases[] = {
      {{2, 5020, 9999, 0}, {1, 100, 200, 0}, "\x01INTL 1:100/200 2:5020/9999"},
      {{2, 5020, 9999, 5},
       {2, 5020, 1, 0},
       "\x01"
       "FMPT 5\x01INTL 2:5020/1 2:5020/9999"},
      {{2, 5020, 9999, 0}, {2, 5020, 1, 6}, "\x01TOPT 6\x01INTL 2:5020/1 2:5020/9999"},
  };
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  // All cases go into one base, so message i is also entry i of the index.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    SquishPost m;
    m.netmail = true;
    m.orig = cases[i].orig;
    m.dest = cases[i].dest;
    testing::compose_posted(base, m);
    // Address lines another writer hands in are the header's own: not stored twice.
    base.write_kludge_line("\x01INTL 9:9/9 9:9/9\r");
    // This line comes without \x01 and with a CR. It is stored the other way round, as control
    // information has it.
    base.write_kludge_line("FLAGS KFS\r");
    ASSERT_EQ(base.save_message(), 0);
    const SquishFiles f = read_squish_files(stem);
    StoredFrame frame;
    ASSERT_TRUE(testing::stored_frame(f, testing::stored_squish_index(f)[i].frame_offset, frame));
    // The address lines where the addresses were set: after the control lines written
    // before them, before those written after.
    EXPECT_EQ(frame.control, "\x01MSGID: 2:5020/9999 12345678\x01PID: Quelp test" + cases[i].lines +
                                 "\x01" + "FLAGS KFS");
    EXPECT_EQ(frame.header.attribute,
              kSquishAttrPrivate | kSquishAttrKillSent | kSquishAttrLocal | kSquishAttrUid);
    EXPECT_EQ(frame.header.orig, cases[i].orig);
    EXPECT_EQ(frame.header.dest, cases[i].dest);
    // The netmail text has no origin line, unlike the echomail in the tests above.
    EXPECT_EQ(frame.text, "Hello there.\r--- Quelp\r");
  }
}

// A save uses up the started message, so a second one reports an error instead of storing a
// duplicate. The index still has one entry.
TEST(SquishWriteTest, SaveWithoutAStartedMessageOrTwice) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.save_message(), kSquishNoMessage);
  testing::compose_posted(base, SquishPost{});
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_EQ(base.save_message(), kSquishNoMessage);
  EXPECT_EQ(testing::stored_squish_index(read_squish_files(stem)).size(), 1u);
  EXPECT_EQ(base.delete_message(), kSquishNotSupported);
}

// A base opened for reading lets a message be composed, and the refusal comes only when saving
// asks for the lock. Both files must be the same as before, byte for byte.
TEST(SquishWriteTest, ReadOnlyBaseTakesNothing) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  const SquishFiles before = read_squish_files(stem);
  SquishBase base;
  base.set_base_path(stem);
  base.set_read_only(true);
  ASSERT_EQ(base.open_base(), 0);
  testing::compose_posted(base, SquishPost{});
  EXPECT_EQ(base.save_message(), kSquishLockFailed);
  EXPECT_EQ(read_squish_files(stem), before);
}

// A text without its last CR gets one; a text of many writes is stored in one piece.
TEST(SquishWriteTest, LongTextAndAnOpenLastLine) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  // The message is started by hand and given neither names nor control lines, so that the stored
  // control information is empty.
  base.set_mail_kind(kMailKindEcho);
  base.start_new_message();
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Line " + std::to_string(i) + " of a long text\r";
  base.write_text(text);
  base.write_text("no CR");
  ASSERT_EQ(base.save_message(), 0);
  const SquishFiles f = read_squish_files(stem);
  StoredFrame frame;
  ASSERT_TRUE(testing::stored_frame(f, 256, frame));
  EXPECT_EQ(frame.control, "");
  EXPECT_EQ(frame.text, text + "no CR\r");
  // A message is listed as subject, recipient and text with bars between them. The first two are
  // empty here, which leaves the two leading bars, and each CR is shown as a newline.
  EXPECT_EQ(
      testing::read_all_messages(stem).front(), "||" + [&] {
        std::string lines;
        for (int i = 0; i < 2000; ++i) lines += "Line " + std::to_string(i) + " of a long text\n";
        return lines + "no CR\n";
      }());
}

// Many messages, across the reading windows of the index: each read back whole, both
// ways, and the search by recipient finds what it should.
TEST(SquishReadTest, WellFilledBaseReadsBackMessageByMessage) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  // The count must stay a little above a multiple of 100 or at one, with 500 below it, for the
  // recipients set in the loop: 1100 gives eleven messages to Wanted Reader.
  constexpr int kMessages = 1100;
  {
    // The block ends the writing base before another object opens the same files for reading.
    SquishBase base;
    base.set_base_path(stem);
    ASSERT_EQ(base.open_base(), 0);
    for (int i = 1; i <= kMessages; ++i) {
      SquishPost m;
      m.to = i % 100 == 0 ? "Wanted Reader" : "All";
      m.subject = "Number " + std::to_string(i);
      m.lines = {"Body of " + std::to_string(i)};
      testing::compose_posted(base, m);
      // Message 500 is to Wanted Reader and is marked as read, so the search below has to pass
      // over it.
      if (i == 500) base.set_received(true);
      ASSERT_EQ(base.save_message(), 0);
      ASSERT_EQ(base.get_message_number(), static_cast<uint32_t>(i));
    }
  }
  SquishBase base;
  base.set_base_path(stem);
  base.set_read_only(true);
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.count_messages(), static_cast<uint32_t>(kMessages));
  EXPECT_EQ(base.highest_message_number(), static_cast<uint32_t>(kMessages));
  int n = 0;
  // Positions count from 1, and stepping past the last message ends the loop by making seek_found
  // false. The count n proves that none was left out.
  for (base.seek_message(1); base.seek_found(); base.seek_next()) {
    ++n;
    ASSERT_EQ(base.get_position(), static_cast<uint32_t>(n));
    base.read_message_header();
    ASSERT_EQ(base.get_message_number(), static_cast<uint32_t>(n));
    ASSERT_EQ(base.get_subject(), "Number " + std::to_string(n));
    EXPECT_EQ(base.get_from_name(), "Quelp Poster");
    EXPECT_EQ(base.get_orig_address(), (FidoAddress{2, 5020, 9999, 0}));
    EXPECT_EQ(base.get_date_text(), "12-24-26");
    EXPECT_EQ(base.get_time_text(), "19:51");
    EXPECT_TRUE(base.is_local());
    EXPECT_FALSE(base.is_private());
    // Stored lines come in one sequence: the control lines first, with their \x01, then the text.
    // The three reads must therefore stay in this order, and the visible line continues where they
    // stopped.
    ASSERT_EQ(base.read_stored_line(), "\x01MSGID: 2:5020/9999 12345678");
    ASSERT_EQ(base.read_stored_line(), "\x01PID: Quelp test");
    ASSERT_EQ(base.read_stored_line(), "Body of " + std::to_string(n));
    EXPECT_EQ(base.read_visible_line(79), "--- Quelp");
  }
  EXPECT_EQ(n, kMessages);
  n = kMessages;
  EXPECT_EQ(base.seek_last_message(), static_cast<uint32_t>(kMessages));
  // Going back, the position must fall by one each time. Stepping before message 1 ends the loop,
  // which leaves n at 0.
  for (; base.seek_found(); base.seek_prev())
    ASSERT_EQ(base.get_position(), static_cast<uint32_t>(n--));
  EXPECT_EQ(n, 0);

  std::vector<uint32_t> found;
  // The names are compared without regard to case, as the stored one has capitals. The second name
  // matches no message.
  for (base.start_addressee_search("wanted reader", "nobody"); base.search_found();
       base.search_next()) {
    found.push_back(base.get_position());
    EXPECT_EQ(base.get_to_name(), "Wanted Reader");
  }
  std::vector<uint32_t> expected;
  // Of the eleven multiples of 100 up to 1100, ten remain.
  for (uint32_t i = 100; i <= kMessages; i += 100) {
    if (i != 500) expected.push_back(i);  // read by its recipient
  }
  EXPECT_EQ(found, expected);
}

TEST(SquishReadTest, ControlInformationReadsAsLinesBeforeTheText) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::ForeignFrame frame;
  frame.subject = "Kludges";
  // An array keeps the NUL in the middle, where a string made from a plain pointer would stop. The
  // size less one drops only the literal's own terminator. The data tries three oddities: a
  // doubled \x01 gives no empty line, a CR LF after a line is dropped, and what follows the NUL is
  // not read.
  const char control[] = "\x01MSGID: 1:2/3 4\x01\x01PID: x\r\n\x01TZUTC: 0100\0\x01NOT: read";
  frame.control = std::string(control, sizeof control - 1);
  frame.text = "Text\rSEEN-BY: 1/2\r\x01PATH: 1/2\r";
  testing::write_squish_files(stem, testing::build_foreign_base({frame}).files);
  EXPECT_EQ(testing::read_all_messages(stem),
            std::vector<std::string>{"Kludges|All|\x01MSGID: 1:2/3 4\n\x01PID: x\n\x01TZUTC: 0100\n"
                                     "Text\nSEEN-BY: 1/2\n\x01PATH: 1/2\n"});
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  base.seek_message(1);
  base.read_message_header();
  EXPECT_EQ(base.read_text_line(79), "\x01MSGID: 1:2/3 4");
  // One control line has been read. The two that remain are skipped, and the first line of the
  // text is returned.
  EXPECT_EQ(base.read_visible_line(79), "Text");
  // The width of 4 returns only the beginning of the line, so the position is kept first. Going
  // back to it gives the whole line again.
  const int64_t at = base.get_text_position();
  EXPECT_EQ(base.read_text_line(4), "SEEN");
  base.set_text_position(at);
  EXPECT_EQ(base.read_text_line(79), "SEEN-BY: 1/2");
}

TEST(SquishReadTest, RewriteHeaderChangesTheFrameAndTheHash) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  ASSERT_EQ(testing::post_squish(stem, SquishPost{}), 0);
  const SquishFiles before = read_squish_files(stem);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  // With no message read there is no header to write, which is reported through last_error as the
  // call itself returns nothing.
  base.rewrite_header();
  EXPECT_EQ(base.last_error(), kSquishNoMessage);
  base.seek_message(1);
  base.read_message_header();
  base.set_received(true);
  base.rewrite_header();
  EXPECT_EQ(base.last_error(), 0);
  const SquishFiles after = read_squish_files(stem);
  StoredFrame frame;
  ASSERT_TRUE(testing::stored_frame(after, 256, frame));
  EXPECT_TRUE(frame.header.attribute & kSquishAttrRead);
  EXPECT_EQ(testing::stored_squish_index(after)[0].hash, squish_name_hash("All") | 0x80000000u);
  // Only the attribute and the hash changed.
  std::string expected_sqd = before.sqd;
  // The attribute is the first field of the message header, after the 28 bytes of the frame
  // header, and the Read bit is in its low byte. So a single byte, at 284, may differ.
  expected_sqd[256 + 28] = static_cast<char>(expected_sqd[256 + 28] | kSquishAttrRead);
  EXPECT_EQ(after.sqd, expected_sqd);
}

TEST(SquishReadTest, LastReadOnlyWhereTheFileExists) {
  TempDir dir;
  const std::string stem = dir.file("echo");
  testing::make_squish_base(stem);
  SquishBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  // Setting a value does not create the file, and without it the value reads as 0.
  base.set_last_read(0, 5);
  EXPECT_FALSE(testing::path_exists(stem + ".sql"));
  EXPECT_EQ(base.get_last_read(0), 0u);
  // The file holds four bytes for each user, lowest byte first. The length is given because the
  // value contains NULs.
  testing::write_file(stem + ".sql", std::string("\x07\0\0\0", 4));
  EXPECT_EQ(base.get_last_read(0), 7u);
  // User 1 would be at bytes 4 to 7, past the end of this file, and reads as 0. Setting that value
  // then extends the file to eight bytes and leaves user 0 alone.
  EXPECT_EQ(base.get_last_read(1), 0u);
  base.set_last_read(1, 0x01020304);
  EXPECT_EQ(testing::read_file(stem + ".sql"), std::string("\x07\0\0\0\x04\x03\x02\x01", 8));
  EXPECT_EQ(base.get_last_read(1), 0x01020304u);
}

}  // namespace
}  // namespace quelp
