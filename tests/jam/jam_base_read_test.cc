// JamBase reading: stepping over deleted messages, the body as control lines then
// text, line wrapping, the addressee search, header rewrites, deletion, last-read
// pointers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "jam/jam_crc.h"
#include "jam/jam_last_read_record.h"
#include "jam_test_util.h"

namespace quelp {
namespace {

using testing::BaseFiles;
using testing::read_base_files;
using testing::TempDir;

// What save() stores, with defaults for whatever a test does not care about. The with_ methods
// return the object itself, so a temporary can be built up and passed to save() in one expression;
// it lives until that call is over.
struct Draft {
  std::string to = "All";
  // Ends in CR because text without one is stored with a line end added, which would change what
  // is read back.
  std::string text = "text\r";
  std::vector<std::string> kludges;
  bool received = false;
  std::string from = "Sender";
  std::string subject = "Subject";

  Draft& with_to(std::string v) {
    to = std::move(v);
    return *this;
  }
  Draft& with_text(std::string v) {
    text = std::move(v);
    return *this;
  }
  Draft& with_kludges(std::vector<std::string> v) {
    kludges = std::move(v);
    return *this;
  }
  Draft& with_received(bool v) {
    received = v;
    return *this;
  }
};

class JamReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stem_ = dir_.file("area");
    testing::make_base(stem_);
    writer_.set_base_path(stem_);
    ASSERT_EQ(writer_.open_base(), 0);
    writer_.set_mail_kind(kMailKindEcho);
  }

  // Stores one draft through writer_, control lines before the body. The first save in a test
  // becomes message 1, the next message 2, and the tests rely on that numbering.
  void save(const Draft& d) {
    writer_.start_new_message();
    for (const auto& k : d.kludges) writer_.write_kludge_line(k);
    writer_.set_from_name(d.from);
    writer_.set_to_name(d.to);
    writer_.set_subject(d.subject);
    writer_.set_orig_address({2, 280, 5555, 0});
    writer_.set_dest_address({2, 280, 1, 7});
    writer_.set_date_text("03-09-25");
    writer_.set_time_text("08:07:06");
    writer_.set_received(d.received);
    writer_.write_text(d.text);
    ASSERT_EQ(writer_.save_message(), 0);
  }

  // Opens a separate reader on the base.
  void open_reader() {
    // A separate object has to take everything from the files, so nothing writer_ still holds in
    // memory can make a test pass. A second call replaces the earlier reader.
    reader_ = std::make_unique<JamBase>();
    reader_->set_base_path(stem_);
    ASSERT_EQ(reader_->open_base(), 0);
  }

  // The order is fixed: the seek only finds the message, read_message_header() loads it, and
  // rewind_text() puts the text position at the start for the line and character reads. A failed
  // ASSERT leaves only this helper, not the calling test.
  void load(int32_t number) {
    reader_->seek_message(number);
    ASSERT_TRUE(reader_->seek_found());
    reader_->read_message_header();
    ASSERT_EQ(reader_->last_error(), 0);
    reader_->rewind_text();
  }

  std::vector<std::string> lines(uint16_t width) {
    std::vector<std::string> out;
    // The guard ends the loop with a failed comparison instead of a hang should the end of the
    // text never be reported.
    for (int guard = 0; guard < 100000 && !reader_->is_end_of_text(); ++guard) {
      out.push_back(reader_->read_text_line(width));
    }
    return out;
  }

  TempDir dir_;
  std::string stem_;
  JamBase writer_;
  std::unique_ptr<JamBase> reader_;
};

TEST_F(JamReadTest, LoadsHeaderFieldsFromTheSubfields) {
  save({});
  open_reader();
  load(1);
  EXPECT_EQ(reader_->get_message_number(), 1);
  EXPECT_EQ(reader_->get_from_name(), "Sender");
  EXPECT_EQ(reader_->get_to_name(), "All");
  EXPECT_EQ(reader_->get_subject(), "Subject");
  EXPECT_EQ(reader_->get_orig_address(), (FidoAddress{2, 280, 5555, 0}));
  EXPECT_EQ(reader_->get_dest_address(), (FidoAddress{2, 280, 1, 7}));
  EXPECT_EQ(reader_->get_date_text(), "03-09-25");
  // Saved as "08:07:06"; it comes back without the seconds and with a blank for the leading zero.
  EXPECT_EQ(reader_->get_time_text(), " 8:07");
  EXPECT_FALSE(reader_->is_deleted());
  EXPECT_FALSE(reader_->is_local());
  EXPECT_EQ(reader_->count_messages(), 1);
  EXPECT_EQ(reader_->highest_message_number(), 1);
  EXPECT_EQ(reader_->get_position(), 1);
}

TEST_F(JamReadTest, AddressesOfOneMessageDoNotCarryOverToTheNext) {
  save({});
  writer_.start_new_message();
  writer_.set_to_name("Bare");
  ASSERT_EQ(writer_.save_message(), 0);
  open_reader();
  // Loading message 1 first fills the addresses, the sender and the subject, so anything message 2
  // fails to reset would show below.
  load(1);
  load(2);
  EXPECT_EQ(reader_->get_orig_address(), FidoAddress{});
  EXPECT_EQ(reader_->get_dest_address(), FidoAddress{});
  EXPECT_EQ(reader_->get_from_name(), "");
  EXPECT_EQ(reader_->get_subject(), "");
}

TEST_F(JamReadTest, StepsOverDeletedMessages) {
  for (int i = 0; i < 5; ++i) save({});
  open_reader();
  // Messages 3 and 5 stay. Each one has to be loaded before delete_message() accepts it.
  for (int32_t n : {1, 2, 4}) {
    reader_->seek_message(n);
    reader_->read_message_header();
    ASSERT_EQ(reader_->delete_message(), 0) << n;
  }
  // The seek passes the deleted 1 and 2, finds 3, and leaves the position one past it.
  reader_->seek_message(1);
  ASSERT_TRUE(reader_->seek_found());
  EXPECT_EQ(reader_->get_position(), 4);  // the seek alone does not load message 3
  reader_->read_message_header();
  EXPECT_EQ(reader_->get_message_number(), 3);
  reader_->seek_next();
  reader_->read_message_header();
  EXPECT_EQ(reader_->get_message_number(), 5);
  // Running off the end is no dead end: the position stays behind the last message, so the
  // seek_prev() after it finds 5 again.
  reader_->seek_next();
  EXPECT_FALSE(reader_->seek_found());
  reader_->seek_prev();
  reader_->read_message_header();
  EXPECT_EQ(reader_->get_message_number(), 5);
  reader_->seek_prev();
  reader_->read_message_header();
  EXPECT_EQ(reader_->get_message_number(), 3);
  // Only the deleted 2 and 1 lie before message 3, so the step back finds nothing.
  reader_->seek_prev();
  EXPECT_FALSE(reader_->seek_found());
  EXPECT_EQ(reader_->seek_last_message(), 5);
  reader_->seek_message(3);
  reader_->read_message_header();
  ASSERT_EQ(reader_->delete_message(), 0);
  reader_->seek_message(5);
  reader_->read_message_header();
  ASSERT_EQ(reader_->delete_message(), 0);
  // With every message deleted the index still has five records, yet the seek must end without a
  // find and the count must be 0.
  reader_->seek_message(1);
  EXPECT_FALSE(reader_->seek_found());
  EXPECT_EQ(reader_->count_messages(), 0);
}

TEST_F(JamReadTest, SteppingAcrossIndexWindowsBothWays) {
  constexpr int kCount = 1100;  // more than two windows of 500 index records
  for (int i = 1; i <= kCount; ++i) {
    writer_.start_new_message();
    writer_.set_to_name("User " + std::to_string(i));
    ASSERT_EQ(writer_.save_message(), 0);
  }
  open_reader();
  // Picked for the edges: the first and last message, 499 and 500 at the end of the first 500
  // records, 1000 at the end of the second, and the neighbours 531 and 532 inside a window.
  const std::set<int32_t> deleted = {1, 499, 500, 531, 532, 1000, 1100};
  for (int32_t n : deleted) {
    reader_->set_position(n);
    reader_->read_message_header();
    ASSERT_EQ(reader_->delete_message(), 0) << n;
  }
  std::vector<int32_t> expected;
  for (int32_t n = 1; n <= kCount; ++n) {
    if (!deleted.count(n)) expected.push_back(n);
  }
  // A fresh object opened after the deletions, so it starts with no index records read earlier.
  JamBase walker;
  walker.set_base_path(stem_);
  ASSERT_EQ(walker.open_base(), 0);
  std::vector<int32_t> forward;
  for (walker.seek_message(1); walker.seek_found(); walker.seek_next()) {
    walker.read_message_header();
    forward.push_back(walker.get_message_number());
    // Checks that number and header belong together: a slip at a window change could give a right
    // number with another message's name.
    ASSERT_EQ(walker.get_to_name(), "User " + std::to_string(forward.back()));
  }
  EXPECT_EQ(forward, expected);
  std::vector<int32_t> backward;
  // 1100 is deleted, so the last message is 1099 and the walk back starts there.
  EXPECT_EQ(walker.seek_last_message(), 1099);
  for (; walker.seek_found(); walker.seek_prev()) {
    walker.read_message_header();
    backward.push_back(walker.get_message_number());
  }
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, expected);
  // Both names are looked for in one pass and without regard to case. Message 700 lies among the
  // second 500 records and 1099 among the third, so the search has to change windows too.
  walker.start_addressee_search("user 700", "USER 1099");
  ASSERT_TRUE(walker.search_found());
  EXPECT_EQ(walker.get_message_number(), 700);
  walker.search_next();
  ASSERT_TRUE(walker.search_found());
  EXPECT_EQ(walker.get_message_number(), 1099);
  // 1100 saved less 7 deleted leaves 1093.
  EXPECT_EQ(walker.count_messages(), kCount - static_cast<int32_t>(deleted.size()));
}

// Its index record holds the CRC of the empty name, 0xFFFFFFFF, beside a valid offset.
TEST_F(JamReadTest, MessageWithoutRecipientIsAMessageLikeAnyOther) {
  save(Draft{}.with_to(""));
  save({});
  open_reader();
  // A deleted record has 0xFFFFFFFF in both fields, as DeleteMarksHeaderAndIndexAndCounts shows.
  // The CRC alone therefore must not decide, or this message would be skipped as deleted.
  reader_->seek_message(1);
  reader_->read_message_header();
  EXPECT_EQ(reader_->get_message_number(), 1);
  EXPECT_EQ(reader_->get_to_name(), "");
  reader_->seek_next();
  reader_->read_message_header();
  EXPECT_EQ(reader_->get_message_number(), 2);
  // The empty second name is a real search term here: it matches message 1, whose recipient is
  // empty, and not message 2, addressed to "All".
  reader_->start_addressee_search("nobody", "");
  ASSERT_TRUE(reader_->search_found());
  EXPECT_EQ(reader_->get_message_number(), 1);
  reader_->search_next();
  EXPECT_FALSE(reader_->search_found());
}

TEST_F(JamReadTest, ControlLinesComeFirstThenTheText) {
  // The literal with FLAGS is split after \x01 because a hex escape takes in every hex digit that
  // follows, and F is one.
  save(Draft{}
           .with_text("Hello\rWorld\r")
           .with_kludges({"\x01MSGID: 2:280/5555 12345678", "\x01PID: Quelp 1.04",
                          "\x01"
                          "FLAGS KFS",
                          "\x01REPLY: 1:1/1 abc", "\x01PATH: 280/5555"}));
  open_reader();
  load(1);
  EXPECT_EQ(lines(80), (std::vector<std::string>{
                           "\x01MSGID: 2:280/5555 12345678", "\x01PID: Quelp 1.04",
                           "\x01"
                           "FLAGS KFS",
                           "\x01REPLY: 1:1/1 abc", "\x01PATH: 280/5555", "Hello", "World"}));
  reader_->rewind_text();
  // read_visible_line() passes over all five control lines and returns the first line of the body.
  EXPECT_EQ(reader_->read_visible_line(80), "Hello");
  // read_char hands out the same characters, the control lines included.
  reader_->rewind_text();
  std::string all;
  while (!reader_->is_end_of_text()) all += reader_->read_char();
  // The first 8 characters are the 0x01 byte, "MSGID:" and a blank; the last 12 are the two body
  // lines with their CRs.
  EXPECT_EQ(all.substr(0, 8), "\x01MSGID: ");
  EXPECT_EQ(all.substr(all.size() - 12), "Hello\rWorld\r");
}

// read_stored_line() takes no width: lines of 251 and 300 characters come back in one piece. It
// also keeps the 0x8D byte that read_text_line() drops as a soft CR, so text with high bytes
// survives unchanged.
TEST_F(JamReadTest, StoredLinesComeWholeControlLinesFirst) {
  save(Draft{}
           .with_kludges({"\x01" + std::string(250, 'k'), "\x01PATH: 280/5555"})
           .with_text("\x8d\xae\xa2\xeb\xa9 \xa3\xae\xa4\r" + std::string(300, 'x') + "\r"));
  open_reader();
  load(1);
  std::vector<std::string> got;
  for (int guard = 0; guard < 20 && !reader_->is_end_of_text(); ++guard) {
    got.push_back(reader_->read_stored_line());
  }
  EXPECT_EQ(got,
            (std::vector<std::string>{"\x01" + std::string(250, 'k'), "\x01PATH: 280/5555",
                                      "\x8d\xae\xa2\xeb\xa9 \xa3\xae\xa4", std::string(300, 'x')}));
}

// The CR after "abc" ends the line and the text together: no empty line follows, and the end is
// reported right after the read.
TEST_F(JamReadTest, ThreeLettersAndCr) {
  save(Draft{}.with_text("abc\r"));
  open_reader();
  load(1);
  EXPECT_EQ(reader_->read_text_line(80), "abc");
  EXPECT_FALSE(reader_->is_line_continued());
  EXPECT_TRUE(reader_->is_end_of_text());
}

TEST_F(JamReadTest, WrappingAtTheWidth) {
  // With width 8, "aaa bbb ccc" breaks after the blank, which stays on the first line. With width
  // 5, "abcdefghij klm" has no blank to break at, so it is cut after "abcde" and again after
  // "fghij". The case with a NUL inside passes its length, 7, since a plain literal would end at
  // the NUL, and it is split before b because b is a hex digit.
  const struct {
    std::string text;
    uint16_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb ccc\r", 8, {"aaa bbb ", "ccc"}},
      {"abcdefghij klm\r", 5, {"abcde", "fghij", "klm"}},  // the blank after the cut dropped
      {"abcde  xy\r", 5, {"abcde", " xy"}},                // only one blank is dropped
      // LF, soft CR and NUL are ignored.
      {std::string("a\n\x8D"
                   "b\0c\r",
                   7),
       80,
       {"abc"}},
      // Stored with CR LF: the LF after the CR reads as an empty last line.
      {"no end", 80, {"no end", ""}},
      {"one\r\rthree\r", 80, {"one", "", "three"}},
  };
  // All cases are saved first, in table order, so case i becomes message i + 1 and the second loop
  // can count n up alongside.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    save(Draft{}.with_text(c.text));
  }
  open_reader();
  int32_t n = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    load(n++);
    EXPECT_EQ(lines(c.width), c.lines);
  }
}

TEST_F(JamReadTest, LineContinuedFlag) {
  save(Draft{}.with_text("abcdefgh\rxy\r"));
  open_reader();
  load(1);
  // The eight letters exceed the width of 5: "abcde" is cut and flagged as continued, while
  // "fghij" is never reached because the CR after "fgh" ends the stored line and clears the flag.
  EXPECT_EQ(reader_->read_text_line(5), "abcde");
  EXPECT_TRUE(reader_->is_line_continued());
  EXPECT_EQ(reader_->read_text_line(5), "fgh");
  EXPECT_FALSE(reader_->is_line_continued());
  EXPECT_EQ(reader_->read_text_line(5), "xy");
  EXPECT_TRUE(reader_->is_end_of_text());
}

TEST_F(JamReadTest, LongTextReadBackByteForByte) {
  std::string text;
  // Every 61st character is a CR and the rest run through the alphabet; the two periods differ, so
  // a block lost or read twice would not go unnoticed.
  for (int i = 0; i < 20000; ++i) text += static_cast<char>(i % 61 == 60 ? '\r' : 'a' + i % 26);
  // Position 19999 would otherwise hold a letter (19999 % 61 is 52), and text without a final CR
  // gets a line end added, which would break the comparison.
  text.back() = '\r';
  save(Draft{}.with_text(text));
  save(Draft{}.with_text("after\r"));
  open_reader();
  load(1);
  std::string back;
  while (!reader_->is_end_of_text()) back += reader_->read_char();
  EXPECT_EQ(back.size(), text.size());
  // Compared as a bool so that a failure does not print 20000 characters.
  EXPECT_TRUE(back == text);
  // The second message shows that reading a long text leaves nothing behind that spoils the next
  // one.
  load(2);
  EXPECT_EQ(lines(80), std::vector<std::string>{"after"});
}

TEST_F(JamReadTest, TextPositionCanBeSavedAndRestored) {
  save(Draft{}.with_text("first\rsecond\r"));
  open_reader();
  load(1);
  EXPECT_EQ(reader_->read_text_line(80), "first");
  // Taken between two reads, so it marks the start of "second"; going back to it must give that
  // same line again.
  const int32_t at = reader_->get_text_position();
  EXPECT_EQ(reader_->read_text_line(80), "second");
  reader_->set_text_position(at);
  EXPECT_EQ(reader_->read_text_line(80), "second");
  reader_->set_text_position(-100000);  // before the data: starts at the beginning
  EXPECT_EQ(reader_->read_text_line(80), "first");
}

TEST_F(JamReadTest, AddresseeSearchSkipsReceivedAndOtherNames) {
  save(Draft{}.with_to("Alice"));                      // 1
  save(Draft{}.with_to("Bob"));                        // 2
  save(Draft{}.with_to("alice").with_received(true));  // 3
  save(Draft{}.with_to("ALICE"));                      // 4
  save(Draft{}.with_to("Carol"));                      // 5
  open_reader();
  // Message 3 matches by name but is already received, and 2 is for somebody else, which leaves 1,
  // 4 and 5. Unlike a seek, the search also loads the header: get_to_name() works below without
  // read_message_header().
  reader_->start_addressee_search("alice", "carol");
  ASSERT_TRUE(reader_->search_found());
  EXPECT_EQ(reader_->get_message_number(), 1);
  EXPECT_EQ(reader_->get_to_name(), "Alice");
  reader_->search_next();
  ASSERT_TRUE(reader_->search_found());
  EXPECT_EQ(reader_->get_message_number(), 4);
  reader_->search_next();
  ASSERT_TRUE(reader_->search_found());
  EXPECT_EQ(reader_->get_message_number(), 5);
  reader_->search_next();
  EXPECT_FALSE(reader_->search_found());
  // No message here has an empty recipient, so the empty second name finds nothing.
  reader_->start_addressee_search("nobody", "");
  EXPECT_FALSE(reader_->search_found());
}

TEST_F(JamReadTest, RewriteHeaderChangesOnlyTheHeaderRecord) {
  save({});
  save(Draft{}.with_to("Second"));
  open_reader();
  load(2);
  const BaseFiles before = read_base_files(stem_);
  reader_->set_received(true);
  reader_->set_next_reply(7);
  reader_->rewrite_header();
  EXPECT_EQ(reader_->last_error(), 0);
  const BaseFiles after = read_base_files(stem_);
  EXPECT_EQ(after.jhr.size(), before.jhr.size());
  EXPECT_EQ(after.jdt, before.jdt);
  EXPECT_EQ(after.jdx, before.jdx);
  const auto index = testing::stored_index(after);
  size_t differing = 0;
  // Every changed byte must lie in the 76 fixed bytes of message 2. That also rules out changes to
  // its subfields, to message 1 and to the base header.
  for (size_t i = 0; i < after.jhr.size(); ++i) {
    if (after.jhr[i] == before.jhr[i]) continue;
    ++differing;
    EXPECT_GE(i, index[1].hdr_offset);
    EXPECT_LT(i, index[1].hdr_offset + 76);
  }
  EXPECT_GT(differing, 0u);
  // Read through a new object, so the values must come from the file and not from reader_'s
  // memory.
  JamBase again;
  again.set_base_path(stem_);
  ASSERT_EQ(again.open_base(), 0);
  again.seek_message(2);
  again.read_message_header();
  EXPECT_TRUE(again.is_received());
  EXPECT_EQ(again.get_next_reply(), 7);
  EXPECT_EQ(again.get_to_name(), "Second");
}

TEST_F(JamReadTest, RewriteOrDeleteWithoutLoadedHeaderChangesNothing) {
  save({});
  open_reader();
  const BaseFiles before = read_base_files(stem_);
  reader_->seek_message(1);  // positioned, not loaded
  // The setter changes the value in memory only. With no header loaded there is no record to write
  // it to, so both calls below give kJamNoMessage and all files stay as they were.
  reader_->set_received(true);
  reader_->rewrite_header();
  EXPECT_EQ(reader_->last_error(), kJamNoMessage);
  EXPECT_EQ(reader_->delete_message(), kJamNoMessage);
  EXPECT_EQ(read_base_files(stem_), before);
}

TEST_F(JamReadTest, DeleteMarksHeaderAndIndexAndCounts) {
  save({});
  save(Draft{}.with_to("Victim"));
  open_reader();
  load(2);
  ASSERT_EQ(reader_->delete_message(), 0);
  EXPECT_TRUE(reader_->is_deleted());
  EXPECT_EQ(reader_->delete_message(), 0);  // already deleted: nothing more happens
  const BaseFiles f = read_base_files(stem_);
  const auto index = testing::stored_index(f);
  ASSERT_EQ(index.size(), 2u);
  // Deletion overwrites both index fields but keeps the record, so message numbers do not shift.
  EXPECT_EQ(index[1], (JamIndexRecord{0xFFFFFFFF, 0xFFFFFFFF}));
  EXPECT_EQ(index[0].to_crc, name_crc("All"));
  testing::StoredMessage m;
  // The index no longer knows where message 2 starts, so its offset is worked out from message 1:
  // 1024 for the base header, 76 fixed bytes and the length of the first message's subfields.
  ASSERT_TRUE(testing::stored_message(
      f,
      1024 + 76 +
          [&] {
            testing::StoredMessage first;
            testing::stored_message(f, 1024, first);
            return first.header.subfield_len;
          }(),
      m));
  EXPECT_EQ(m.header.attribute & kJamAttrDeleted, kJamAttrDeleted);
  const JamBaseHeader b = testing::stored_base_header(f);
  EXPECT_EQ(b.active_msgs, 1u);
  // Two saves and one deletion make 3; the repeated delete_message() must not count as a change.
  EXPECT_EQ(b.mod_counter, 3u);
  EXPECT_EQ(reader_->count_messages(), 1);
}

TEST_F(JamReadTest, FailedDeleteLeavesTheBaseAsItWas) {
  save({});
  open_reader();
  load(1);
  const BaseFiles before = read_base_files(stem_);
  {
    // Only writes to .jdx fail. The header file must still match byte for byte afterwards, so
    // neither a deleted mark nor a changed count may remain in .jhr. The block ends the fault
    // before the checks.
    testing::WriteFault fault(".jdx", kDosDiskFull);
    EXPECT_EQ(reader_->delete_message(), kDosDiskFull);
  }
  EXPECT_FALSE(reader_->is_deleted());
  const BaseFiles after = read_base_files(stem_);
  EXPECT_EQ(after.jdx, before.jdx);
  EXPECT_EQ(after.jhr, before.jhr);
}

TEST_F(JamReadTest, LastReadAppendAndUpdate) {
  open_reader();
  EXPECT_EQ(reader_->get_last_read(5), 0);
  reader_->set_last_read(5, 10);
  EXPECT_EQ(reader_->last_error(), 0);
  // One record is 16 bytes. A new user appends one, so user 9 brings the file to 32, while the
  // second call for user 5 overwrites the record in place.
  EXPECT_EQ(testing::read_file(stem_ + ".jlr").size(), 16u);
  EXPECT_EQ(reader_->get_last_read(5), 10);
  reader_->set_last_read(9, 3);
  reader_->set_last_read(5, 12);
  const std::string jlr = testing::read_file(stem_ + ".jlr");
  ASSERT_EQ(jlr.size(), 32u);
  JamLastReadRecord r;
  ASSERT_TRUE(decode_jam_last_read_record(testing::bytes_of(jlr), r));
  // set_last_read() puts the message number into both of the last two fields.
  EXPECT_EQ(r, (JamLastReadRecord{5, 5, 12, 12}));
  ASSERT_TRUE(decode_jam_last_read_record(testing::bytes_of(jlr, 16), r));
  EXPECT_EQ(r, (JamLastReadRecord{9, 9, 3, 3}));
  EXPECT_EQ(reader_->get_last_read(5), 12);
  EXPECT_EQ(reader_->get_last_read(9), 3);
  EXPECT_EQ(reader_->get_last_read(1), 0);
}

TEST_F(JamReadTest, LastReadFoundBeyondTheFirstBlock) {
  std::string jlr;
  // 250 records of 16 bytes make 4000 bytes. The third and fourth fields differ by one, which
  // shows that get_last_read() returns the fourth: 1000 gives 1002.
  for (uint32_t user = 1000; user < 1250; ++user) {
    std::array<uint8_t, 16> rec{};
    encode_jam_last_read_record({user, user, user + 1, user + 2}, rec);
    jlr.append(reinterpret_cast<const char*>(rec.data()), rec.size());
  }
  testing::write_file(stem_ + ".jlr", jlr);
  open_reader();
  EXPECT_EQ(reader_->get_last_read(1000), 1002);
  EXPECT_EQ(reader_->get_last_read(1249), 1251);
  reader_->set_last_read(1240, 5);
  // User 1240 sits near the end of the file; an unchanged size proves that the record was found
  // and updated, not appended a second time.
  EXPECT_EQ(testing::read_file(stem_ + ".jlr").size(), jlr.size());
  EXPECT_EQ(reader_->get_last_read(1240), 5);
}

TEST_F(JamReadTest, MissingLastReadFileStoresNothing) {
  // Removed before the reader opens the base. Opening still succeeds without the file; only the
  // last-read calls report the error, and storing a value does not create it.
  std::remove((stem_ + ".jlr").c_str());
  open_reader();
  EXPECT_EQ(reader_->get_last_read(1), 0);
  EXPECT_EQ(reader_->last_error(), kDosFileNotFound);
  reader_->set_last_read(1, 4);
  EXPECT_EQ(reader_->last_error(), kDosFileNotFound);
  EXPECT_FALSE(testing::path_exists(stem_ + ".jlr"));
}

TEST_F(JamReadTest, ReadingAfterWritingUsesTheSameObject) {
  save(Draft{}.with_text("own\r"));
  // The object that has just saved can turn to reading with the same seek, load and rewind as a
  // fresh reader.
  writer_.seek_message(1);
  writer_.read_message_header();
  writer_.rewind_text();
  EXPECT_EQ(writer_.read_text_line(80), "own");
  // A message started and then abandoned for reading is not saved.
  writer_.start_new_message();
  writer_.write_text_line("lost");
  writer_.read_message_header();
  // Loading a header dropped the started message, so there is nothing to save and the base still
  // ends at message 1.
  EXPECT_EQ(writer_.save_message(), kJamNoMessage);
  EXPECT_EQ(writer_.highest_message_number(), 1);
}

}  // namespace
}  // namespace quelp
