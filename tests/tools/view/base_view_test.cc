// --list and --read end to end on hand-made bases: a JAM base whose numbers start at 10
// with deleted messages, and a *.MSG directory with upper-case names, gaps and the
// tossers' 1.msg; text and JSON; code pages; and that reading changes nothing on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "jam/jam_base.h"
#include "jam/jam_base_header.h"
#include "jam/jam_message_header.h"
#include "jam/jam_subfield.h"
#include "jam/jam_test_util.h"
#include "msgdir/msg_dir_test_util.h"
#include "support/little_endian.h"
#include "test_util.h"
#include "tool_host.h"

#if QUELP_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace quelp {
namespace {

using testing::list_dir;
using testing::PostedMessage;
using testing::read_file;
using testing::run_tool;
using testing::TempDir;
using testing::ToolRun;
using testing::write_file;

// Every file below the directory with its size, stamp and contents.
std::map<std::string, std::string> snapshot(const std::string& directory) {
  // Keys are paths relative to the starting directory, so two snapshots of the same tree can be
  // compared as whole maps, and a file that appears, vanishes or is renamed shows up as a
  // differing key.
  std::map<std::string, std::string> files;
  for (const std::string& name : list_dir(directory)) {
    const std::string path = directory + "/" + name;
    struct stat info = {};
    stat(path.c_str(), &info);
    if (S_ISDIR(info.st_mode)) {
      // A nested file gets its directory's name in front, so echo.jhr inside jam is stored under
      // "jam/echo.jhr". The directory itself gets no entry, which means an empty one leaves no
      // trace in the map.
      for (const auto& [inner, state] : snapshot(path)) files[name + "/" + inner] = state;
      continue;
    }
    // The modification time goes down to nanoseconds so that rewriting a file with identical bytes
    // still counts as a change. The access time is left out, since plain reading may move it.
    files[name] = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
                  " " + std::to_string(info.st_mode) + " " + read_file(path);
  }
  return files;
}

// The bytes of a *.MSG file: a header with the names and subject, dated 5 January 2026,
// and the body with its closing NUL.
std::string msg_file(const std::string& from, const std::string& to, const std::string& subject,
                     const std::string& body) {
  StoredHeader h;
  h.from_name = from;
  h.to_name = to;
  h.subject = subject;
  h.date_field = "05 Jan 26  21:04:09";
  // The NUL is appended as a one-character string because the literal "\0" would convert to an
  // empty string and add nothing.
  return testing::stored_message_bytes(h, body + std::string(1, '\0'));
}

// Posts one message into a JAM base through the base's own writing operations.
void post_jam(const std::string& stem, PostedMessage m, const std::string& chrs = "") {
  JamBase base;
  base.set_base_path(stem);
  // A fatal assertion in a helper returns from that helper alone. The caller carries on, but the
  // failure stays recorded against the running test.
  ASSERT_EQ(base.open_base(), 0);
  base.set_mail_kind(m.netmail ? kMailKindNetmail : kMailKindEcho);
  base.start_new_message();
  // This line is written after the message is started and before the poster composes the rest, so
  // CHRS is stored ahead of MSGID. The expected text of message 13 relies on that order.
  if (!chrs.empty()) base.write_kludge_line(std::string(1, kSoh) + "CHRS: " + chrs);
  testing::compose_as_poster(base, m);
  ASSERT_EQ(base.save_message(), 0);
  base.close_base();
}

// A JAM base numbered from 10: "First" (10), "Gone" (11, deleted in header and index),
// "Hidden" (12, deleted in its header only), "Cyrillic" (13, CP866 by its CHRS line).
void make_jam_fixture(const std::string& stem) {
  testing::make_base(stem);
  std::string header = read_file(stem + ".jhr");
  // The base number has to be in place before the first message is posted. A message's number is
  // the base number plus its position in the index, so the four posts below become 10, 11, 12 and
  // 13.
  put_u32(reinterpret_cast<uint8_t*>(header.data()) + jam_base_header_layout::kBaseMsgNum, 10);
  write_file(stem + ".jhr", header);

  // One message object serves all four posts, and post_jam takes a copy. Fields not reassigned
  // carry over: the first three share the sender and the text, and all four share the date,
  // addresses and MSGID.
  PostedMessage m;
  m.netmail = false;
  m.from_name = "J\x94rg M\x81ller";  // CP437: o and u with diaeresis
  m.to_name = "All";
  m.subject = "First";
  m.orig = {2, 280, 5555, 0};
  m.dest = {2, 280, 0, 0};
  m.msgid = "2:280/5555 0000000a";
  m.date_text = "12-24-26";
  m.time_text = "08:07";
  // The literal is split because e is a hexadecimal digit and would otherwise be read as part of
  // the \xe1 escape.
  m.text =
      "Stra\xe1"
      "e";  // CP437 sharp s
  post_jam(stem, m);
  m.subject = "Gone";
  post_jam(stem, m);
  m.subject = "Hidden";
  post_jam(stem, m);
  m.subject = "Cyrillic";
  m.from_name = "Sysop";
  m.text = "\x8f\xe0\xa8\xa2\xa5\xe2";  // "Privet" in CP866
  post_jam(stem, m, "CP866 2");

  JamBase base;
  base.set_base_path(stem);
  ASSERT_EQ(base.open_base(), 0);
  // Deleting acts on the message the base is positioned at, so seeking to 11 and reading its
  // header come first.
  base.seek_message(11);
  base.read_message_header();
  ASSERT_EQ(base.delete_message(), 0);
  base.close_base();

  // Most JAM writers delete by the header's attribute alone.
  std::string index = read_file(stem + ".jdx");
  // An index record is 8 bytes, a CRC followed by the header's offset at byte 4. Message 12 is
  // record 12 - 10 = 2, so its offset is read from byte 2 * 8 + 4 = 20.
  const uint32_t offset = get_u32(reinterpret_cast<const uint8_t*>(index.data()) + 2 * 8 + 4);
  // The file is read afresh because the earlier copy in this variable dates from before the posts.
  // Writing that copy back would drop the message headers.
  header = read_file(stem + ".jhr");
  uint8_t* attribute =
      reinterpret_cast<uint8_t*>(header.data()) + offset + jam_message_header_layout::kAttribute;
  // The bit is added to those already set, so the message keeps its local flag and is listed as
  // "Loc Del". Its index record is left as it is, which makes this message different from number
  // 11.
  put_u32(attribute, get_u32(attribute) | kJamAttrDeleted);
  write_file(stem + ".jhr", header);
}

// A *.MSG directory as tossers leave it: 1.msg their high-water mark (no names, no
// text), upper-case and zero-padded names, and gaps between the numbers.
void make_msg_fixture(const TempDir& dir, const std::string& sub) {
  ASSERT_EQ(mkdir(dir.file(sub).c_str(), 0777), 0);
  // Stores one file with fixed addresses and date. Names are left empty for 1.msg, and together
  // with its empty body this is what marks it as a high-water mark instead of a message.
  auto store = [&](const std::string& name, const std::string& subject, uint16_t attributes,
                   const std::string& body) {
    StoredHeader h;
    h.from_name = name == "1.msg" ? "" : "Hub Bot";
    h.to_name = name == "1.msg" ? "" : "Sysop";
    h.subject = subject;
    h.date_field = "05 Jan 26  21:04:09";
    h.orig_net = 280;
    h.orig_node = 1;
    h.dest_net = 280;
    h.dest_node = 5555;
    h.attributes = attributes;
    // Adding the character '\0' to the string appends a real NUL byte, which closes the body.
    write_file(dir.file(sub + "/" + name), testing::stored_message_bytes(h, body + '\0'));
  };
  store("1.msg", "HighWater mark", 0, "");
  // The two attribute bits appear as "Pvt Loc" in the listing. There is no CHRS line, so byte 0x82
  // is read as CP437 and comes out as e with acute.
  store("3.MSG", "Upper case", 0x0001 | 0x0100,
        "\x01INTL 2:280/5555 2:280/1\r\x01MSGID: 2:280/1 12345678\rCaf\x82 au lait\r");
  store("7.MSG", "Received", 0x0004 | 0x0080, "Seen.\r");
  // The leading zeros do not count, so this is message 15. It is written before 12.msg and its
  // name sorts ahead of the others as text, so the listing can show it last only by ordering on
  // the number.
  store("0015.msg", "Zero-padded name", 0x0008, "Padded.\r");
  // The text line has 70 + 1 + 20 = 91 characters, more than the 79 at which terminal output
  // wraps. The Via line begins with 0x01 and so counts as a control line.
  store("12.msg", std::string("Long line"), 0,
        std::string(70, 'a') + " " + std::string(20, 'b') + "\r\x01Via 2:280/1 @20260105\r");
}

// Builds both bases in a fresh temporary directory before each test, so a test may add files or
// directories of its own without affecting another. The tests name bases by paths relative to that
// directory.
class BaseViewTest : public ::testing::Test {
 protected:
  // The helpers use fatal assertions. If one fails here, GoogleTest does not run the test body, so
  // a half-built base is not mistaken for a fault of the viewer.
  void SetUp() override {
    make_jam_fixture(dir_.file("jam/echo"));
    make_msg_fixture(dir_, "msgs");
  }
  TempDir dir_;
};

TEST_F(BaseViewTest, ListsAJamBaseFromItsBaseNumberWithoutDeletedMessages) {
  ToolRun run = run_tool(dir_.path(), "--list jam/echo");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The whole output is compared, which fixes the column layout as well. Padding goes by
  // characters, not bytes: the 11 letters of the first sender take 13 bytes in UTF-8, yet the next
  // column starts where it does for "Sysop".
  EXPECT_EQ(run.out,
            "    #  Date     Time   From                  To                    Flags         "
            "Subject\n"
            "   10  12-24-26 08:07  J\xc3\xb6rg M\xc3\xbcller           All                   "
            "Loc           First\n"
            "   13  12-24-26 08:07  Sysop                 All                   Loc           "
            "Cyrillic\n"
            "2 messages (1 deleted not shown; --all shows it)\n");

  // The path is given in another case and with a file extension, and still has to lead to the base
  // stored as jam/echo.
  run = run_tool(dir_.path(), "--list jam/ECHO.JHR --all");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("   12  12-24-26 08:07  J\xc3\xb6rg M\xc3\xbcller           All    "
                         "               Loc Del       Hidden\n"),
            std::string::npos)
      << run.out;
  // A message deleted in its index too is gone from the base.
  EXPECT_EQ(run.out.find("Gone"), std::string::npos) << run.out;
  // The three are 10, 12 and 13. The line break right after the count shows that the note about
  // hidden messages is absent once --all displays them.
  EXPECT_NE(run.out.find("\n3 messages\n"), std::string::npos) << run.out;
}

// Index records pointing into the base header or beyond the header file are damage: the
// listing passes over them and reading their numbers finds no message.
TEST(BaseViewDamageTest, IndexRecordsOutsideTheHeadersAreNoMessages) {
  TempDir dir;
  // Four index records are written, numbered 1 to 4, and the middle two carry offsets that lead to
  // no message header. The good ones must keep numbers 1 and 4, so a damaged record still takes up
  // its number.
  testing::write_foreign_base(dir.file("damaged"), 1,
                              {{"All", "one"},
                               {"All", "into the base header", 0, false, false, true},
                               {"All", "beyond the file", 0, false, true},
                               {"All", "four"}});
  // With --all a message cannot be missing merely because it is marked deleted, so a count of 2
  // means the damaged records were passed over.
  ToolRun run = run_tool(dir.path(), "--list damaged --all");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\n    1  03-09-25 08:07  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n    4  03-09-25 08:07  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n2 messages\n"), std::string::npos) << run.out;
  for (const char* number : {"2", "3"}) {
    run = run_tool(dir.path(), std::string("--read damaged ") + number);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    // Finding the text at position 0 checks how the error begins and leaves its ending, the name
    // of the base, open.
    EXPECT_EQ(run.err.find(std::string("quelp: no message ") + number + " in "), 0u) << run.err;
  }
}

TEST_F(BaseViewTest, ReadsAJamMessageInItsCodePage) {
  ToolRun run = run_tool(dir_.path(), "--read jam/echo 13");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Addresses come from the posted origin and destination, with a point of 0 left out: {2, 280,
  // 5555, 0} is shown as 2:280/5555. The 0x01 that starts a control line is displayed as ^A.
  EXPECT_EQ(run.out,
            "Message: 13\n"
            "From:    Sysop, 2:280/5555\n"
            "To:      All, 2:280/0\n"
            "Subject: Cyrillic\n"
            "Date:    12-24-26 08:07\n"
            "Flags:   Loc\n"
            "Links:   none\n"
            "\n"
            "^ACHRS: CP866 2\n"
            "^AMSGID: 2:280/5555 0000000a\n"
            "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n"  // Privet
            "--- Quelp 1.04\n"
            " * Origin: Quelp test (1:10/20.3)\n");

  // Without a CHRS line the text is CP437.
  run = run_tool(dir_.path(), "--read jam/echo 10 --no-kludges");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("From:    J\xc3\xb6rg M\xc3\xbcller, 2:280/5555\n"), std::string::npos);
  // The two line breaks at the start tie the text to the blank line that ends the header, so no
  // control line can stand between them.
  EXPECT_NE(run.out.find("\n\nStra\xc3\x9f"
                         "e\n--- Quelp"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("MSGID"), std::string::npos) << run.out;
}

TEST_F(BaseViewTest, ListsAndReadsAMsgDirectory) {
  ToolRun run = run_tool(dir_.path(), "--list msgs");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The stored date "05 Jan 26  21:04:09" is shown month first and without seconds. Because the
  // four rows and the count are matched as one string, nothing may appear between them, and 12 has
  // to precede 15.
  EXPECT_NE(run.out.find("\n    3  01-05-26 21:04  Hub Bot               Sysop                 "
                         "Pvt Loc       Upper case\n"
                         "    7  01-05-26 21:04  Hub Bot               Sysop                 "
                         "K/s Rcv       Received\n"
                         "   12  01-05-26 21:04  Hub Bot               Sysop                 "
                         "              Long line\n"
                         "   15  01-05-26 21:04  Hub Bot               Sysop                 "
                         "Snt           Zero-padded name\n"
                         "4 messages\n"),
            std::string::npos)
      << run.out;
  // The tossers' high-water mark is no message of the listing, yet can be read by number.
  EXPECT_EQ(run.out.find("HighWater"), std::string::npos) << run.out;
  run = run_tool(dir_.path(), "--read msgs 1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Subject: HighWater mark\n"), std::string::npos) << run.out;

  run = run_tool(dir_.path(), "--read msgs 3");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The fixture sets nets and nodes but no zone in the header. Zone 2 is found in the INTL line,
  // which names the destination first and the origin second.
  EXPECT_EQ(run.out,
            "Message: 3\n"
            "From:    Hub Bot, 2:280/1\n"
            "To:      Sysop, 2:280/5555\n"
            "Subject: Upper case\n"
            "Date:    01-05-26 21:04\n"
            "Flags:   Pvt Loc\n"
            "Links:   none\n"
            "\n"
            "^AINTL 2:280/5555 2:280/1\n"
            "^AMSGID: 2:280/1 12345678\n"
            "Caf\xc3\xa9 au lait\n");

  // On a terminal lines are wrapped at 79 columns.
  run = run_tool(dir_.path(), "--read msgs 12 --no-kludges");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The 70 letters and the blank fill 71 columns, and the next word would bring the line to 91.
  // The break therefore falls at the blank, which stays at the end of the first line.
  EXPECT_NE(run.out.find("\n\n" + std::string(70, 'a') + " \n" + std::string(20, 'b') + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Via"), std::string::npos) << run.out;
}

TEST_F(BaseViewTest, AFirstMessageIsListedAndAHighWaterMarkIsNot) {
  struct Case {
    const char* from;
    const char* to;
    const char* body;
    bool listed;
  };
  // A first message counts as a high-water mark when both names are empty and the body holds
  // nothing but blanks and line ends. A sender, a recipient or some text is each enough to have it
  // listed. The subject is the same in all cases and plays no part.
  const Case cases[] = {
      {"", "", "", false},   {"", "", "\r \r", false}, {"Hub Sysop", "", "", true},
      {"", "All", "", true}, {"", "", "Text\r", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "|" + c.to + "|" + c.body);
    TempDir dir;
    write_file(dir.file("1.msg"), msg_file(c.from, c.to, "First", c.body));
    // A second, ordinary message keeps the listing from being empty, so the count tells the cases
    // apart: 2 when the first is listed, 1 when it is not. It also covers the singular "1
    // message".
    write_file(dir.file("2.msg"), msg_file("Hub Sysop", c.to, "Second", "Text\r"));
    ToolRun run = run_tool(dir.path(), "--list .");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.find("First") != std::string::npos, c.listed) << run.out;
    EXPECT_NE(run.out.find(c.listed ? "Second\n2 messages\n" : "Second\n1 message\n"),
              std::string::npos)
        << run.out;
  }
}

// A tosser's echomail in CP866, in a JAM base and a *.MSG directory: a name of JAM's full
// 100 bytes, the TZUTC subfield, SEEN-BY and PATH, 0x8D (capital EN) in the text, and a
// stored line longer than a terminal's.
class TossedMessageTest : public ::testing::Test {
 protected:
  // Stores the same text in both formats so that their output can be compared. JAM keeps the
  // control information in subfields beside the text, while the *.MSG file keeps it as lines
  // within the body.
  void SetUp() override {
    // "PATH: a text line" looks like a control line but lacks the leading 0x01, so it belongs to
    // the text and must survive --no-kludges.
    const std::string text = "\x8d\xae\xa2\xeb\xa9 \xa3\xae\xa4!\r" + long_line_ +
                             "\rPATH: a text line\r" + " * Origin: Hub (2:5020/1)\r";
    testing::ForeignContent content;
    content.from = long_name_;
    // The subfield values carry neither 0x01 nor, for MSGID, TZUTC, SEEN-BY and PATH, a keyword.
    // The viewer has to add them: "0300" becomes the line "TZUTC: 0300" after a 0x01.
    content.more_subfields = testing::subfield(kJamSubMsgid, "2:5020/1 0b2d88c0") +
                             testing::subfield(kJamSubTzutc, "0300") +
                             testing::subfield(kJamSubKludge, "CHRS: CP866 2") +
                             testing::subfield(kJamSubSeenBy, "5020/1 9999") +
                             testing::subfield(kJamSubPath, "5020/1");
    content.text = text;
    testing::write_foreign_base(dir_.file("tossed"), 1, {{"All", "New year"}}, content);

    ASSERT_EQ(mkdir(dir_.file("msgs").c_str(), 0777), 0);
    // Here SEEN-BY and PATH follow the text, whereas the viewer puts the JAM subfields ahead of
    // it. The MSGID ends in c1 instead of c0, so the two messages can be told apart in the output.
    write_file(dir_.file("msgs/1.msg"),
               msg_file("Hub Sysop", "All", "New year",
                        "\x01MSGID: 2:5020/1 0b2d88c1\r\x01TZUTC: 0300\r\x01"
                        "CHRS: CP866 2\r" +
                            text + "SEEN-BY: 5020/1 9999\r\x01PATH: 5020/1\r"));
  }

  TempDir dir_;
  // Exactly 100 characters in two different halves, so a name cut short at either end is visible
  // in a failed comparison.
  const std::string long_name_ = std::string(50, 'N') + std::string(50, 'n');
  // 100 + 1 + 50 = 151 characters. The first word alone is wider than a terminal line, so wrapping
  // has to cut inside it.
  const std::string long_line_ = std::string(100, 'x') + " " + std::string(50, 'y');
  const std::string new_year_ =
      "\xd0\x9d\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9 \xd0\xb3\xd0\xbe\xd0\xb4!";
};

TEST_F(TossedMessageTest, TextShowsEveryStoredCharacterAndTheTrailBare) {
  // The long line has no blank within its first 79 characters, so it is cut there. The remaining
  // 21 letters, the blank and 50 more letters make 72 columns and fit on one line.
  const std::string text_lines = new_year_ + "\n" + std::string(79, 'x') + "\n" +
                                 std::string(21, 'x') + " " + std::string(50, 'y') + "\n" +
                                 "PATH: a text line\n * Origin: Hub (2:5020/1)\n";
  ToolRun run = run_tool(dir_.path(), "--read tossed 1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The subfields set up for this message hold no address, so the names stand alone on the From
  // and To lines. PATH is shown without ^A, unlike the other control lines that begin with 0x01.
  EXPECT_EQ(run.out,
            "Message: 1\n"
            "From:    " +
                long_name_ +
                "\n"
                "To:      All\n"
                "Subject: New year\n"
                "Date:    03-09-25 08:07\n"
                "Flags:   none\n"
                "Links:   none\n"
                "\n"
                "^AMSGID: 2:5020/1 0b2d88c0\n"
                "^ATZUTC: 0300\n"
                "^ACHRS: CP866 2\n"
                "SEEN-BY: 5020/1 9999\n"
                "PATH: 5020/1\n" +
                text_lines);
  run = run_tool(dir_.path(), "--read msgs 1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The order of the stored body is kept, so the trail comes after the text here, not before it as
  // in the JAM base.
  EXPECT_NE(run.out.find("\n\n^AMSGID: 2:5020/1 0b2d88c1\n^ATZUTC: 0300\n^ACHRS: CP866 2\n" +
                         text_lines + "SEEN-BY: 5020/1 9999\nPATH: 5020/1\n"),
            std::string::npos)
      << run.out;

  // Without the control lines the trail goes too.
  for (const char* base : {"tossed", "msgs"}) {
    run = run_tool(dir_.path(), std::string("--read ") + base + " 1 --no-kludges");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The text is matched together with the end of the header, which proves that no control line
    // is left in front of it and that the look-alike PATH line is still present.
    EXPECT_NE(run.out.find("Links:   none\n\n" + text_lines), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SEEN-BY"), std::string::npos) << run.out;
    // The search includes the node number because the text itself contains "PATH: a text line".
    EXPECT_EQ(run.out.find("PATH: 5020/1"), std::string::npos) << run.out;
  }

  run = run_tool(dir_.path(), "--list tossed");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A name wider than its column is printed whole and pushes the rest of the row to the right,
  // with the two blanks between columns kept.
  EXPECT_NE(run.out.find(" 08:07  " + long_name_ + "  All  "), std::string::npos) << run.out;
}

#if QUELP_HAVE_JSON

TEST_F(TossedMessageTest, JsonGivesEachStoredLineWhole) {
  ToolRun run = run_tool(dir_.path(), "--read tossed 1 --json");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  nlohmann::json message = nlohmann::json::parse(run.out);
  EXPECT_EQ(message["from"], long_name_);
  // JSON keeps lines as stored: the 151-character line is not wrapped, and PATH retains the 0x01
  // that the terminal view drops.
  EXPECT_EQ(message["text"],
            nlohmann::json::array({"\x01MSGID: 2:5020/1 0b2d88c0", "\x01TZUTC: 0300",
                                   "\x01"
                                   "CHRS: CP866 2",
                                   "SEEN-BY: 5020/1 9999", "\x01PATH: 5020/1", new_year_,
                                   long_line_, "PATH: a text line", " * Origin: Hub (2:5020/1)"}));
  run = run_tool(dir_.path(), "--read msgs 1 --json");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  message = nlohmann::json::parse(run.out);
  EXPECT_EQ(message["text"],
            nlohmann::json::array({"\x01MSGID: 2:5020/1 0b2d88c1", "\x01TZUTC: 0300",
                                   "\x01"
                                   "CHRS: CP866 2",
                                   new_year_, long_line_, "PATH: a text line",
                                   " * Origin: Hub (2:5020/1)", "SEEN-BY: 5020/1 9999",
                                   "\x01PATH: 5020/1"}));
  run = run_tool(dir_.path(), "--read msgs 1 --json --no-kludges");
  EXPECT_EQ(nlohmann::json::parse(run.out)["text"],
            nlohmann::json::array(
                {new_year_, long_line_, "PATH: a text line", " * Origin: Hub (2:5020/1)"}));
}

#endif

TEST_F(BaseViewTest, ControlCharactersCannotSteerTheTerminal) {
  ASSERT_EQ(mkdir(dir_.file("odd").c_str(), 0777), 0);
  // The CHRS line stands after the first text line and still applies to the message. Under CP437
  // the byte 0x85 would be a letter; as LATIN-1 it is a control character and has to be replaced.
  write_file(dir_.file("odd/2.msg"), msg_file("Eve", "All", "\x1b[2Jcleared",
                                              "bell\x07 and \x1b]0;title\x07 tab\tkept\r"
                                              "\x01"
                                              "CHRS: LATIN-1 2\r\x85 is a C1 control\r"));
  ToolRun run = run_tool(dir_.path(), "--read odd 2 --no-kludges");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Subject: ?[2Jcleared\n"), std::string::npos) << run.out;
  // Each control character becomes one question mark and the rest of its sequence remains as
  // ordinary text. Tab is the exception and passes through.
  EXPECT_NE(run.out.find("\nbell? and ?]0;title? tab\tkept\n? is a C1 control\n"),
            std::string::npos)
      << run.out;
}

// Compiles the locale `name` ("en_US.ISO-8859-1") from its source and character map into
// the directory, for a run with LOCPATH; false where localedef or its files are missing.
bool make_locale(const std::string& directory, const std::string& source,
                 const std::string& charmap, const std::string& name) {
  // Because the output name contains a slash, localedef writes to that directory and not to the
  // system's locale archive. Its messages are discarded, and the exit status alone decides the
  // result.
  return testing::run_command("localedef -i " + source + " -f " + charmap + " '" + directory + "/" +
                                  name + "' >/dev/null 2>&1",
                              nullptr) == 0;
}

TEST_F(BaseViewTest, ControlCharactersAreQuestionMarksInEveryLocale) {
  // A LATIN-1 message, whose bytes are their code points: every C0 control a stored line
  // can hold (a CR ends it, NUL and LF are not part of it), DEL, every C1 control, and
  // letters, each in a line of its own.
  std::vector<unsigned> points;
  // The loop collects 29 C0 controls, the letter A and the 33 values from 0x7F to 0x9F. With 0xE9
  // added below, that makes 64 lines.
  for (unsigned c = 1; c < 0xA0; ++c) {
    if ((c < 0x20 && c != '\n' && c != '\r') || c >= 0x7F || c == 'A') points.push_back(c);
  }
  points.push_back(0xE9);
  std::string body =
      "\x01"
      "CHRS: LATIN-1 2\r";
  for (unsigned c : points) {
    char label[8];
    // The label names the byte in a failed comparison and also keeps it away from the start of the
    // line, where 0x01 would turn the line into a control line.
    std::snprintf(label, sizeof label, "%02x a", c);
    body += label + std::string(1, static_cast<char>(c)) + "b\r";
  }
  ASSERT_EQ(mkdir(dir_.file("odd").c_str(), 0777), 0);
  write_file(dir_.file("odd/2.msg"), msg_file("Eve", "All",
                                              "CSI \x9b"
                                              "2J",
                                              body));

  struct Locale {
    std::string environment;
    const char* e_acute;  // U+00E9 as the locale's set writes it
  };
  // These two need no compiled locale, so the test has something to run even where localedef is
  // missing. In both, the tool is expected to write UTF-8.
  std::vector<Locale> locales = {{"LC_ALL=C", "\xc3\xa9"}, {"LC_ALL=C.UTF-8", "\xc3\xa9"}};
  TempDir locale_dir;
  // The C library keeps the LOCPATH list it reads for the whole process.
  write_file(locale_dir.file("lsan.supp"), "leak:__argz_add_sep\n");
  // This prefix goes in front of the locale setting on the command line. The suppression file
  // matters for builds with the leak checker, which could otherwise report the C library's list.
  const std::string locale_path = "LOCPATH='" + locale_dir.path() +
                                  "' LSAN_OPTIONS=suppressions='" + locale_dir.file("lsan.supp") +
                                  "' ";
  if (make_locale(locale_dir.path(), "en_US", "ISO-8859-1", "en_US.ISO-8859-1")) {
    locales.push_back({locale_path + "LC_ALL=en_US.ISO-8859-1", "\xe9"});
  }
  // A set whose bytes 0x80..0x9F are box-drawing characters, not controls.
  if (make_locale(locale_dir.path(), "ru_RU", "KOI8-R", "ru_RU.KOI8-R")) {
    // KOI8-R has no e with acute, so the letter is replaced by a question mark just as a control
    // character is.
    locales.push_back({locale_path + "LC_ALL=ru_RU.KOI8-R", "?"});
  }
  std::string json;
  for (const Locale& locale : locales) {
    SCOPED_TRACE(locale.environment);
    std::string expected = "Links:   none\n\n";
    for (unsigned c : points) {
      char label[8];
      std::snprintf(label, sizeof label, "%02x a", c);
      // Tab and A are passed through as they are. The other values become a question mark, except
      // 0xE9, whose form depends on the locale and is set next.
      std::string shown = c == '\t' || c == 'A' ? std::string(1, static_cast<char>(c)) : "?";
      if (c == 0xE9) shown = locale.e_acute;
      expected += label + shown + "b\n";
    }
    ToolRun run = run_tool(dir_.path(), "--read odd 2 --no-kludges", locale.environment);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Subject: CSI ?2J\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
    run = run_tool(dir_.path(), "--list odd", locale.environment);
    EXPECT_NE(run.out.find("  CSI ?2J\n"), std::string::npos) << run.out;

    // JSON is UTF-8 in every locale.
    run = run_tool(dir_.path(), "--read odd 2 --json", locale.environment);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The first locale's output becomes the reference, and the later ones have to match it byte
    // for byte.
    if (json.empty()) json = run.out;
    EXPECT_EQ(run.out, json);
  }
#if QUELP_HAVE_JSON
  // These checks look at the raw output because parsing would hide whether a control character was
  // written as an escape or as a bare byte.
  EXPECT_NE(json.find("\"subject\":\"CSI \\u009b2J\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"7f a\\u007fb\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"85 a\\u0085b\""), std::string::npos) << json;
  const nlohmann::json message = nlohmann::json::parse(json);
  // The extra element is the CHRS line, which comes first. Text line i is therefore found at i + 1
  // below.
  ASSERT_EQ(message["text"].size(), points.size() + 1);
  EXPECT_EQ(message["text"][0],
            "\x01"
            "CHRS: LATIN-1 2");
  for (size_t i = 0; i < points.size(); ++i) {
    // Each line rebuilt as stored: its code point converted back to LATIN-1 is the byte.
    const unsigned c = points[i];
    char label[8];
    std::snprintf(label, sizeof label, "%02x a", c);
    // Values from 0x80 up take two bytes in UTF-8. For 0x85 they are 0xC0 | 2 = 0xC2 and 0x80 | 5
    // = 0x85; for 0xE9 they are 0xC3 and 0xA9.
    const std::string point = c < 0x80 ? std::string(1, static_cast<char>(c))
                                       : std::string{static_cast<char>(0xC0 | (c >> 6)),
                                                     static_cast<char>(0x80 | (c & 0x3F))};
    EXPECT_EQ(message["text"][i + 1], label + point + "b");
  }
#endif
}

TEST_F(BaseViewTest, ReadingChangesNothingOnDisk) {
  const auto before = snapshot(dir_.path());
  // The commands cover both formats, listing and reading, text and JSON, and a message marked
  // deleted. A reader that recorded a message as received would alter its file and be caught by
  // the comparison.
  for (const char* arguments :
       {"--list jam/echo --all", "--read jam/echo 10", "--read jam/echo 12", "--list msgs",
        "--read msgs 3", "--read msgs 7 --json", "--list jam/echo --json"}) {
    ToolRun run = run_tool(dir_.path(), arguments);
    // Exit code 2 is accepted because a build without the JSON library refuses --json with it.
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 2) << arguments << run.err;
  }
  EXPECT_EQ(before, snapshot(dir_.path()));
}

TEST_F(BaseViewTest, MissingThingsAreClearErrors) {
  struct Case {
    const char* arguments;
    int exit_code;
    const char* error;
  };
  // Code 1 stands for something that cannot be found or opened, code 2 for an argument that is no
  // message number. Message 11 was deleted in the index and 4 is a gap in the directory, so both
  // are reported as absent.
  const Case cases[] = {
      {"--list nowhere/base", 1, "quelp: no *.MSG directory, JAM or Squish base at nowhere/base\n"},
      {"--list NOAREA", 1, "quelp: no area NOAREA in the area list, and no base at that path\n"},
      {"--read jam/echo 11", 1, "quelp: no message 11 in JAM base jam/echo\n"},
      {"--read msgs 4", 1, "quelp: no message 4 in *.msg directory msgs\n"},
      {"--read msgs 0", 2, "quelp: not a message number: 0\n"},
      {"--read msgs 3x", 2, "quelp: not a message number: 3x\n"},
      {"missing.cfg --list LOCAL", 1, "quelp: cannot open configuration file missing.cfg\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = run_tool(dir_.path(), c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
    EXPECT_EQ(run.err, c.error) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

TEST_F(BaseViewTest, AreaTagsResolveThroughTheConfiguration) {
  // Both files use CR LF line ends. The list gives path, tag and type, and the lookup below finds
  // ECHO.AREA although it is typed in lower case.
  write_file(dir_.file("q.cfg"),
             "[General]\r\nTMPATH ./\r\nTMBBS areas.bbs\r\nNUMMSGS 0\r\nCODEPAGE CP866\r\n");
  write_file(dir_.file("areas.bbs"), "jam/echo  ECHO.AREA  JAM\r\nmsgs  LOCAL  *.MSG\r\n");
  // This directory is not in the area list. It is empty, so listing it further down must succeed
  // with a count of zero.
  ASSERT_EQ(mkdir(dir_.file("NETMAIL").c_str(), 0777), 0);
  ToolRun run = run_tool(dir_.path(), "q.cfg --list echo.area");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("First"), std::string::npos) << run.out;
  // CODEPAGE stands where a message names no set: 0x94 0x81 are CP866 capitals EF and BE.
  EXPECT_NE(run.out.find("J\xd0\xa4rg M\xd0\x91ller"), std::string::npos) << run.out;
  // The configuration file is named after the command here and before it above; either position
  // has to work.
  run = run_tool(dir_.path(), "--read LOCAL 7 q.cfg");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Subject: Received\n"), std::string::npos) << run.out;
  write_file(dir_.file("bad.cfg"),
             "[General]\r\nTMPATH ./\r\nTMBBS areas.bbs\r\nNUMMSGS 0\r\nCODEPAGE CP9999\r\n");
  // An unusable CODEPAGE ends the run before anything is listed, even though the area itself
  // exists.
  run = run_tool(dir_.path(), "bad.cfg --list LOCAL");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "quelp: CODEPAGE CP9999 of bad.cfg names no character set this system can convert\n");
  run = run_tool(dir_.path(), "q.cfg --list NETMAIL");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Takes the last line of the output. The search starts at size - 2 to step over the final line
  // break, and if no earlier one exists, npos + 1 wraps to 0 and the whole output is taken.
  EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), "0 messages\n");
}

// A configuration and an area list that begin with a UTF-8 byte order mark resolve a tag
// as they do without it.
TEST_F(BaseViewTest, AreaTagsResolveBehindAByteOrderMark) {
  const std::string config = "[General]\nTMPATH ./\nTMBBS areas.bbs\nNUMMSGS 0\n";
  const std::string areas = "jam/echo  ECHO.AREA  JAM\nmsgs  LOCAL  *.MSG\n";
  write_file(dir_.file("q.cfg"), config);
  write_file(dir_.file("areas.bbs"), areas);
  // The output without the mark is kept as the reference for the run with it.
  const ToolRun expected = run_tool(dir_.path(), "q.cfg --list echo.area");
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  // The mark lands directly in front of "[General]" here and of the first area's path in the list.
  // If it were taken as part of either, the section or the base would not be found.
  write_file(dir_.file("q.cfg"), "\xEF\xBB\xBF" + config);
  write_file(dir_.file("areas.bbs"), "\xEF\xBB\xBF" + areas);
  ToolRun run = run_tool(dir_.path(), "q.cfg --list echo.area");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected.out);
  run = run_tool(dir_.path(), "q.cfg --read LOCAL 7");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Subject: Received\n"), std::string::npos) << run.out;
}

#if QUELP_HAVE_JSON

TEST_F(BaseViewTest, JsonHasOneObjectPerMessage) {
  ToolRun run = run_tool(dir_.path(), "--list jam/echo --all --json");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<nlohmann::json> objects;
  size_t start = 0;
  // The output has one object per line, so it is cut at line breaks and each piece is parsed by
  // itself. A last piece without a line break would not be counted.
  for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    objects.push_back(nlohmann::json::parse(run.out.substr(start, end - start)));
  }
  ASSERT_EQ(objects.size(), 3u) << run.out;
  EXPECT_EQ(objects[0]["number"], 10);
  EXPECT_EQ(objects[0]["from"], "J\xc3\xb6rg M\xc3\xbcller");
  EXPECT_EQ(objects[0]["from_address"], "2:280/5555");
  EXPECT_EQ(objects[0]["time"], "08:07");
  // The second object is message 12, since 11 is gone from the index and takes no place in the
  // listing.
  EXPECT_EQ(objects[1]["deleted"], true);
  EXPECT_EQ(objects[1]["attributes"], nlohmann::json::array({"Loc", "Del"}));
  // The CHRS line reads "CP866 2", and the set is reported without the number behind it.
  EXPECT_EQ(objects[2]["charset"], "CP866");
  EXPECT_FALSE(objects[2].contains("text"));

  run = run_tool(dir_.path(), "--read msgs 3 --json");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const nlohmann::json message = nlohmann::json::parse(run.out);
  EXPECT_EQ(message["subject"], "Upper case");
  EXPECT_EQ(message["to_address"], "2:280/5555");
  EXPECT_EQ(message["text"],
            nlohmann::json::array({"\x01INTL 2:280/5555 2:280/1", "\x01MSGID: 2:280/1 12345678",
                                   "Caf\xc3\xa9 au lait"}));
  run = run_tool(dir_.path(), "--read msgs 3 --json --no-kludges");
  EXPECT_EQ(nlohmann::json::parse(run.out)["text"], nlohmann::json::array({"Caf\xc3\xa9 au lait"}));
}

#else

// Built only where the JSON library is absent. The option must be refused with an error and exit
// code 2, with nothing on standard output that a script could take for a result.
TEST_F(BaseViewTest, JsonIsRefusedWithoutTheLibrary) {
  ToolRun run = run_tool(dir_.path(), "--list msgs --json");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quelp: --json is not available: this quelp was built without nlohmann-json\n");
}

#endif

}  // namespace
}  // namespace quelp
