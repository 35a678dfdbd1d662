// Reading a *.MSG directory back: walking and seeking by number, loading a message with
// its addresses and date, reading its body in lines, the addressee search, deleting,
// counting and the last-read pointers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "msg_dir_test_util.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/stored_message.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::PostedMessage;
using testing::TempDir;

// Built from a count and a character because the literal "\0" would convert to an empty string,
// and appending it would add no byte at all.
const std::string kNul(1, '\0');
// Leaves the closing "\r" to the caller, since the same helper makes both the bytes stored in a
// body and the lines expected back, which come without their terminator.
std::string soh(const std::string& text) {
  return std::string(1, kSoh) + text;
}

// A directory of stored messages opened as a base.
class ReadTest : public ::testing::Test {
 protected:
  // The tests put their files first and open the base afterwards, so that its scan finds them.
  void put(int32_t number, const StoredHeader& header, const std::string& body) {
    testing::write_stored_message(dir_, std::to_string(number) + ".msg", header, body);
  }
  void put_body(int32_t number, const std::string& body) { put(number, StoredHeader{}, body); }

  // A failed ASSERT here leaves just this helper; the calling test runs on with the failure
  // recorded.
  void open() {
    base_.set_base_path(dir_.path());
    ASSERT_EQ(base_.open_base(), 0);
  }

  // Opens the base and loads the given message.
  void load(int32_t number) {
    open();
    base_.seek_message(number);
    // seek_message settles for the next higher number when the wanted one is missing, so without
    // this check a test could go on with the wrong message.
    ASSERT_EQ(base_.get_message_number(), number);
    base_.read_message_header();
  }

  // Reads from the current position, so a second pass needs rewind_text() first. The end of the
  // text shows only after a read that finds nothing more, which is why the expected lists close
  // with an empty string. The guard turns a reader that never reaches its end into a failed
  // comparison instead of a hang.
  std::vector<std::string> lines(uint16_t width) {
    std::vector<std::string> result;
    for (int guard = 0; guard < 10000 && !base_.is_end_of_text(); ++guard) {
      result.push_back(base_.read_text_line(width));
    }
    return result;
  }

  TempDir dir_;
  MsgDirBase base_;
};

// A message file past 2 GiB (and past 4 GiB) shows its text: body positions are 64 bits.
// The files are sparse, their holes the NULs that end the body.
TEST_F(ReadTest, MessageFilesPast2GiBShowTheirText) {
  // The first size, 2147483658, no longer fits a signed 32-bit position; the second, 4294967306,
  // would be cut to 10 in 32 bits and put the end of the file inside the header.
  for (const int64_t size : {(int64_t{1} << 31) + 10, (int64_t{1} << 32) + 10}) {
    SCOPED_TRACE(size);
    put_body(2, "Big text\r" + soh("PATH: 280/1\r") + "End.\r");
    if (truncate(dir_.file("2.msg").c_str(), static_cast<off_t>(size)) != 0) {
      GTEST_SKIP() << "the file system cannot hold a sparse file of " << size << " bytes";
    }
    load(2);
    std::vector<std::string> stored;
    while (!base_.is_end_of_text()) stored.push_back(base_.read_stored_line());
    EXPECT_EQ(stored, (std::vector<std::string>{"Big text", soh("PATH: 280/1"), "End.", ""}));
  }
}

TEST_F(ReadTest, WalkingFindsOnlyExistingNumbers) {
  for (int32_t n : {3, 5, 9}) put_body(n, kNul);
  open();
  base_.seek_message(4);
  EXPECT_EQ(base_.get_message_number(), 5);
  base_.seek_next();
  EXPECT_EQ(base_.get_message_number(), 9);
  base_.seek_next();
  EXPECT_FALSE(base_.seek_found());
  // Places the base on 9 without searching, because the failed seek_next() before it left no
  // message to walk back from.
  base_.set_position(9);
  base_.seek_prev();
  EXPECT_EQ(base_.get_position(), 5);
  base_.set_position(3);
  base_.seek_prev();
  EXPECT_FALSE(base_.seek_found());
  // A second step back after a failed one must fail as well and not start again from the highest
  // number.
  base_.seek_prev();
  EXPECT_FALSE(base_.seek_found());
}

TEST_F(ReadTest, SeekingFromOutOfRangeNumbers) {
  for (int32_t n : {3, 5, 9}) put_body(n, kNul);
  open();
  // seek_message counts the starting number itself and seek_prev does not: from 9 they give 9 and
  // 5. A result of 0 means nothing was found. The last two starting numbers would be negative as
  // signed 32-bit values, yet must behave like 40000, above the highest message: nothing ahead, 9
  // behind.
  struct Case {
    uint32_t from;
    uint32_t next_found, prev_found;  // seek_message(from); set_position(from) + seek_prev
  } cases[] = {
      {0, 3, 0},     {1, 3, 0},         {9, 9, 5},          {10, 0, 9},
      {40000, 0, 9}, {INT32_MAX, 0, 9}, {0x80000000, 0, 9}, {UINT32_MAX, 0, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    base_.seek_message(c.from);
    EXPECT_EQ(base_.get_message_number(), c.next_found);
    base_.set_position(c.from);
    base_.seek_prev();
    EXPECT_EQ(base_.get_message_number(), c.prev_found);
  }
}

TEST_F(ReadTest, PostedNetmailReadsBackWhole) {
  PostedMessage m;
  ASSERT_EQ(testing::post_one(dir_.path(), m), 0);
  // Differs from zone 1 in the stored INTL line, so the address comparisons below hold only if the
  // message's own zone wins over the default.
  base_.set_default_zone(2);
  load(2);
  EXPECT_EQ(base_.get_from_name(), m.from_name);
  EXPECT_EQ(base_.get_to_name(), m.to_name);
  EXPECT_EQ(base_.get_subject(), m.subject);
  EXPECT_EQ(base_.get_date_text(), "03-05-96");
  EXPECT_EQ(base_.get_time_text(), "14:07");
  EXPECT_EQ(base_.get_orig_address(), m.orig);
  EXPECT_EQ(base_.get_dest_address(), m.dest);
  EXPECT_TRUE(base_.is_local());
  EXPECT_TRUE(base_.is_private());
  EXPECT_TRUE(base_.is_kill_sent());
  EXPECT_FALSE(base_.is_sent());
  EXPECT_FALSE(base_.is_crash());
  EXPECT_FALSE(base_.is_deleted());
  EXPECT_EQ(lines(79), (std::vector<std::string>{soh("MSGID: " + m.msgid), soh("FMPT 3"),
                                                 soh("INTL 1:10/40 1:10/20"), soh("FLAGS KFS"),
                                                 m.text, "--- Quelp 1.04", ""}));
  // After rewinding, the first visible line is the message text: read_visible_line passes over the
  // four control lines that lines() returned.
  base_.rewind_text();
  EXPECT_EQ(base_.read_visible_line(79), m.text);
}

TEST_F(ReadTest, AddressLinesCompleteTheAddressesWhereverTheyStand) {
  StoredHeader h;
  h.orig_net = 10;
  h.orig_node = 20;
  h.dest_net = 30;
  h.dest_node = 40;
  // Net and node come from the header in all cases, even where INTL names 1/1; the body adds just
  // zones and points. INTL gives the destination first, so "INTL 3:30/40 4:10/20" makes the origin
  // zone 4 and the destination zone 3. FMPT sets the origin's point, TOPT the destination's. An
  // INTL line whose zones can't be read gives zone 0, not the default 2, and "FMPT 1.5" gives
  // point 0.
  struct Case {
    const char* what;
    std::string body;
    FidoAddress orig, dest;
  } cases[] = {
      {"none", "text\r" + kNul, {2, 10, 20, 0}, {2, 30, 40, 0}},
      {"intl first",
       soh("INTL 1:30/40 1:10/20\r") + "text\r" + kNul,
       {1, 10, 20, 0},
       {1, 30, 40, 0}},
      {"all late",
       "one\rtwo\rthree\r" + soh("TOPT 7\r") + "four\r" + soh("INTL 3:30/40 4:10/20\r") +
           soh("FMPT 9") + kNul,
       {4, 10, 20, 9},
       {3, 30, 40, 7}},
      {"after lf",
       "text\r\n" + soh("FMPT 5\r\n") + soh("intl 6:1/1 7:1/1\r") + kNul,
       {7, 10, 20, 5},
       {6, 30, 40, 0}},
      {"not numbers",
       soh("TOPT x\r") + soh("FMPT 1.5\r") + soh("INTL a:1/1 2/3\r") + kNul,
       {0, 10, 20, 0},
       {0, 30, 40, 0}},
      {"text line, not a control line",
       "INTL 5:1/1 5:1/1\rFMPT 8\r" + kNul,
       {2, 10, 20, 0},
       {2, 30, 40, 0}},
      {"behind the closing nul",
       "text\r" + kNul + soh("INTL 5:1/1 5:1/1\r"),
       {2, 10, 20, 0},
       {2, 30, 40, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing::write_stored_message(dir, "2.msg", h, c.body);
    MsgDirBase base;
    base.set_base_path(dir.path());
    base.set_default_zone(2);
    ASSERT_EQ(base.open_base(), 0);
    base.seek_message(1);
    base.read_message_header();
    EXPECT_EQ(base.get_orig_address(), c.orig);
    EXPECT_EQ(base.get_dest_address(), c.dest);
  }
}

TEST_F(ReadTest, BodyEndsAtItsClosingNul) {
  put_body(2, "first\rsecond" + kNul + "JUNK AFTER\rMORE\r");
  load(2);
  EXPECT_EQ(lines(79), (std::vector<std::string>{"first", "second", ""}));
  base_.rewind_text();
  std::string chars;
  for (int guard = 0; guard < 100 && !base_.is_end_of_text(); ++guard) {
    const char c = base_.read_char();
    // read_char returns a NUL when it meets the end of the body, so that one is dropped here; the
    // carriage return between the lines comes through as stored.
    if (c != '\0') chars.push_back(c);
  }
  EXPECT_EQ(chars, "first\rsecond");
}

TEST_F(ReadTest, BodyWithoutNulEndsAtTheEndOfTheFile) {
  put_body(2, "only\rlines");
  load(2);
  EXPECT_EQ(lines(79), (std::vector<std::string>{"only", "lines", ""}));
}

TEST_F(ReadTest, LinesWrapAtTheWidth) {
  // A line that fills the width breaks after its last blank: "three four" is exactly 10 characters
  // but still splits, as its carriage return would be the eleventh. Without a blank it is cut at
  // the width, and the blank that follows is dropped. Line feeds and 0x8D bytes vanish. Width 400
  // is held to 254, so 300 characters give 254 and 46. The continued flag is false for a line
  // ended by a carriage return, and true after a wrap or at the end of the text.
  struct Case {
    std::string body;
    uint16_t width;
    std::vector<std::string> lines;
    std::vector<bool> continued;
  } cases[] = {
      {"one two three four\r", 10, {"one two ", "three ", "four", ""}, {true, true, false, true}},
      {"abcdefghij klm\r", 10, {"abcdefghij", "klm", ""}, {true, false, true}},
      {"a\nb\x8D"
       "c\rd\r",
       10,
       {"abc", "d", ""},
       {false, false, true}},
      {"short\r\rafter empty\r", 79, {"short", "", "after empty", ""}, {false, false, false, true}},
      {std::string(300, 'x') + "\r",
       400,
       {std::string(254, 'x'), std::string(46, 'x'), ""},
       {true, false, true}},
      {"  two leading\r", 10, {"  two ", "leading", ""}, {true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 20) + " width " + std::to_string(c.width));
    TempDir dir;
    testing::write_stored_message(dir, "2.msg", StoredHeader{}, c.body + kNul);
    MsgDirBase base;
    base.set_base_path(dir.path());
    ASSERT_EQ(base.open_base(), 0);
    base.seek_message(2);
    base.read_message_header();
    std::vector<std::string> got;
    std::vector<bool> continued;
    for (int guard = 0; guard < 100 && !base.is_end_of_text(); ++guard) {
      got.push_back(base.read_text_line(c.width));
      continued.push_back(base.is_line_continued());
    }
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(continued, c.continued);
  }
}

TEST_F(ReadTest, HeaderDateFieldInEachWrittenForm) {
  // Dates come out as month-day-year whatever form they were stored in. An unknown month name
  // still parses, with month 00, while a field in no known form gives the fixed pair 09-06-89 and
  // 19:76.
  struct Case {
    std::string field;
    std::string date, time;
  } cases[] = {
      {"05 Mar 96  14:07:33", "03-05-96", "14:07"},
      {"05 Mar 96 14:07", "03-05-96", "14:07"},
      {"Tue 05 Mar 96 14:07", "03-05-96", "14:07"},
      {"Tue  5 mar 96  4:07", "03-05-96", "04:07"},
      {"05-03-1996 14:07", "03-05-96", "14:07"},
      {"05 Foo 96  14:07:33", "00-05-96", "14:07"},
      {"garbage", "09-06-89", "19:76"},
      {"1996-03-05 14:07", "09-06-89", "19:76"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    TempDir dir;
    StoredHeader h;
    h.date_field = c.field;
    testing::write_stored_message(dir, "2.msg", h, kNul);
    MsgDirBase base;
    base.set_base_path(dir.path());
    ASSERT_EQ(base.open_base(), 0);
    base.seek_message(2);
    base.read_message_header();
    EXPECT_EQ(base.get_date_text(), c.date);
    EXPECT_EQ(base.get_time_text(), c.time);
    // The fallback date doubles as the table's mark for a field that can't be parsed.
    EXPECT_EQ(base.parse_header_date(), c.date != "09-06-89");
  }
}

TEST_F(ReadTest, MissingMessageLoadsDefaultsOnly) {
  put_body(3, "text\r" + kNul);
  base_.set_default_zone(4);
  open();
  // seek_message(2) would move on to message 3; set_position stays on the number that has no file.
  base_.set_position(2);
  base_.read_message_header();
  EXPECT_EQ(base_.get_orig_address(), (FidoAddress{4, 0, 0, 0}));
  EXPECT_EQ(base_.get_dest_address(), (FidoAddress{4, 0, 0, 0}));
  EXPECT_EQ(base_.read_text_line(79), "");
  EXPECT_TRUE(base_.is_end_of_text());
  EXPECT_TRUE(base_.is_deleted());
  EXPECT_EQ(base_.read_char(), '\0');
}

TEST_F(ReadTest, AttributeSetOnALoadedMessageGoesIntoItsFile) {
  StoredHeader h;
  // Setting the received bit must leave these bits alone: 0x8660 becomes 0x8664, stored low byte
  // first as 0x64 at offset 186 and 0x86 at 187.
  h.attributes = 0x8660;  // bits no operation uses
  put(2, h, "text\r" + kNul);
  load(2);
  EXPECT_FALSE(base_.is_received());
  base_.set_received(true);
  base_.rewrite_header();
  base_.read_message_header();  // closes the file and loads it again
  EXPECT_TRUE(base_.is_received());
  const std::string file = testing::read_file(dir_.file("2.msg"));
  ASSERT_GE(file.size(), 190u);
  EXPECT_EQ(static_cast<uint8_t>(file[186]), 0x64);
  EXPECT_EQ(static_cast<uint8_t>(file[187]), 0x86);
}

// Message 2 matches by name but is already received, and 7 is passed over for the same reason
// although it is also local. Message 4 is unreceived and fails on its name alone. That leaves 3
// for the first name and 6 for the second.
TEST_F(ReadTest, AddresseeSearchSkipsReceivedAndIgnoresCase) {
  StoredHeader h;
  h.to_name = "SYSOP";
  h.attributes = kMsgReceived;
  put(2, h, kNul);
  h.to_name = "sysop";
  h.attributes = kMsgPrivate;
  put(3, h, kNul);
  h.to_name = "Other Person";
  put(4, h, kNul);
  h.to_name = "Second Name";
  put(6, h, kNul);
  h.to_name = "Sysop";
  h.attributes = kMsgReceived | kMsgLocal;
  put(7, h, kNul);
  open();
  base_.start_addressee_search("Sysop", "second name");
  ASSERT_TRUE(base_.search_found());
  EXPECT_EQ(base_.get_message_number(), 3);
  base_.search_next();
  ASSERT_TRUE(base_.search_found());
  EXPECT_EQ(base_.get_message_number(), 6);
  base_.search_next();
  EXPECT_FALSE(base_.search_found());
}

TEST_F(ReadTest, AddresseeSearchPassesOverMessagesThatCannotBeLoaded) {
  StoredHeader h;
  h.to_name = "Sysop";
  put(2, h, kNul);
  put(3, h, kNul);
  open();
  std::filesystem::remove(dir_.file("2.msg"));  // taken by a tosser after the scan
  // A caller without a second name passes an empty one; a message that cannot be read
  // has no recipient to match it.
  base_.start_addressee_search("Sysop", "");
  ASSERT_TRUE(base_.search_found());
  EXPECT_EQ(base_.get_message_number(), 3);
}

TEST_F(ReadTest, DeleteRemovesTheFileAndTheNumber) {
  for (int32_t n : {3, 5, 9}) put_body(n, kNul);
  // Written directly because put() makes lower-case names; 190 zero bytes are a header with no
  // body.
  testing::write_file(dir_.file("7.MSG"), std::string(190, '\0'));
  load(5);
  EXPECT_EQ(base_.count_messages(), 4);
  EXPECT_EQ(base_.delete_message(), 0);
  EXPECT_FALSE(testing::path_exists(dir_.file("5.msg")));
  EXPECT_TRUE(base_.is_deleted());
  EXPECT_EQ(base_.count_messages(), 3);
  base_.seek_message(5);
  EXPECT_EQ(base_.get_message_number(), 7);
  EXPECT_EQ(base_.delete_message(), 0);  // found in any case
  EXPECT_FALSE(testing::path_exists(dir_.file("7.MSG")));
  // Deleting a number that is already gone must fail and leave the count at 2, not lower it again.
  base_.set_position(5);
  EXPECT_NE(base_.delete_message(), 0);  // already gone
  EXPECT_EQ(base_.count_messages(), 2);
  EXPECT_EQ(base_.highest_message_number(), 9);
}

TEST_F(ReadTest, NoCurrentMessageDeletesNothing) {
  // These files exist under numbers outside the valid range, so a delete that merely built a name
  // from the position would remove them.
  for (const char* name : {"0.msg", "32000.msg", "-1.msg"})
    testing::write_file(dir_.file(name), "x");
  open();
  for (int32_t number : {0, 32000, -1}) {
    SCOPED_TRACE(number);
    base_.set_position(number);
    EXPECT_TRUE(base_.is_deleted());
    EXPECT_EQ(base_.delete_message(), kDosFileNotFound);
  }
  EXPECT_EQ(testing::list_dir(dir_.path()),
            (std::vector<std::string>{"-1.msg", "0.msg", "32000.msg"}));
}

TEST_F(ReadTest, LastReadPointers) {
  open();
  const std::string file = dir_.file("LastRead");
  EXPECT_EQ(base_.get_last_read(0), 0);  // no file yet
  // Each pointer is a 16-bit value, low byte first, at twice its index: bytes 07 01 at index 1
  // read as 0x0107. The explicit length keeps the zero bytes in the string. Index 3 lies past
  // these 6 bytes and reads as 0 until it is set, which extends the file to 8.
  testing::write_file(file, std::string("\x05\x00\x07\x01\x00\x00", 6));
  EXPECT_EQ(base_.get_last_read(0), 5);
  EXPECT_EQ(base_.get_last_read(1), 0x0107);
  EXPECT_EQ(base_.get_last_read(3), 0);
  base_.set_last_read(3, 12);
  EXPECT_EQ(testing::read_file(file), std::string("\x05\x00\x07\x01\x00\x00\x0C\x00", 8));
  EXPECT_EQ(base_.get_last_read(3), 12);
  // Just the low 16 bits are kept: 70000 - 65536 = 4464.
  base_.set_last_read(1, 70000);
  EXPECT_EQ(base_.get_last_read(1), 4464);
  // A negative index is ignored on writing and reads as 0; the file keeps its size.
  base_.set_last_read(-1, 9);
  EXPECT_EQ(base_.get_last_read(-1), 0);
  EXPECT_EQ(testing::read_file(file).size(), 8u);
}

TEST_F(ReadTest, LastReadFileIsCreatedAsLastReadAndFoundInAnyCase) {
  open();
  // Index 2 starts at offset 4, so the new file gets zeros for indexes 0 and 1 before 300, stored
  // as 2C 01.
  base_.set_last_read(2, 300);
  EXPECT_EQ(testing::list_dir(dir_.path()), std::vector<std::string>{"LastRead"});
  EXPECT_EQ(testing::read_file(dir_.file("LastRead")), std::string("\x00\x00\x00\x00\x2C\x01", 6));

  TempDir other;
  testing::write_file(other.file("LASTREAD"), std::string("\x09\x00", 2));
  MsgDirBase base;
  base.set_base_path(other.path());
  ASSERT_EQ(base.open_base(), 0);
  EXPECT_EQ(base.get_last_read(0), 9);
  // Must write into the LASTREAD already there; creating LastRead beside it would leave two
  // pointer files.
  base.set_last_read(0, 10);
  EXPECT_EQ(testing::list_dir(other.path()), std::vector<std::string>{"LASTREAD"});
  EXPECT_EQ(base.get_last_read(0), 10);
}

TEST_F(ReadTest, FileShrinkingAfterLoadingEndsTheText) {
  put_body(2, std::string(20000, 'a') + "\r" + kNul);
  load(2);
  std::filesystem::resize_file(dir_.file("2.msg"), 300);
  const std::vector<std::string> got = lines(79);
  // The whole body would take 254 lines at this width, so fewer than 100 shows that reading
  // stopped early. The exact count is left open.
  EXPECT_LT(got.size(), 100u);
  EXPECT_TRUE(base_.is_end_of_text());
}

// Every cut of a stored message, byte by byte, loads and reads without fault.
TEST_F(ReadTest, TruncatedMessagesReadSafely) {
  PostedMessage m;
  m.text = "a text line with words to wrap at a narrow width for the reader";
  ASSERT_EQ(testing::post_one(dir_.path(), m), 0);
  const std::string whole = testing::read_file(dir_.file("2.msg"));
  ASSERT_GT(whole.size(), 190u);
  // Runs from an empty file to the whole message; cuts below 190 bytes end inside the header.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    TempDir dir;
    testing::write_file(dir.file("2.msg"), whole.substr(0, cut));
    MsgDirBase base;
    base.set_base_path(dir.path());
    ASSERT_EQ(base.open_base(), 0);
    base.seek_message(1);
    // Found even when the file is empty, since seeking goes by the file's name and not its
    // contents.
    ASSERT_TRUE(base.seek_found());
    base.read_message_header();
    // The results are dropped: with a header cut short, it matters just that these calls return.
    base.get_from_name();
    base.get_to_name();
    base.get_subject();
    base.get_date_text();
    base.is_private();
    base.get_orig_address();
    int guard = 0;
    while (!base.is_end_of_text() && guard < 1000) {
      const std::string line = base.read_text_line(20);
      EXPECT_LE(line.size(), 20u);
      ++guard;
    }
    // A reader that never reports the end of the text fails here instead of looping forever; the
    // character pass below is bounded the same way.
    EXPECT_LT(guard, 1000);
    base.rewind_text();
    guard = 0;
    while (!base.is_end_of_text() && guard < 2000) {
      base.read_char();
      ++guard;
    }
    EXPECT_LT(guard, 2000);
  }
}

}  // namespace
}  // namespace quelp
