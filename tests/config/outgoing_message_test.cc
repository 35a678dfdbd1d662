// Preparing definitions for posting: netmail and area resolution, flags, origin, text.
#include "config/outgoing_message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// Holds a host directory with an area list and a definition that can be posted as it stands; a
// test changes the one field it is about and calls prepare.
class OutgoingMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slash at the end is needed, because area paths are appended to the host path without a
    // separator.
    settings_.host_path = dir_.path() + "/";
    settings_.area_list_file = dir_.file("TM.BBS");
    settings_.message_count = 1;
    // A list line gives path, area name and base type. The comment and the @LINE entry are lines
    // without an area, and the last entry is indented, in small letters and has two types, to test
    // how loosely lines are read.
    write_file(dir_.file("TM.BBS"),
               "% areas of the host\r\n"
               "@LINE\r\n"
               "MSGS\\LOCAL LOCAL JAM\r\n"
               "MSGS\\FIDO FIDO.CHAT *.MSG\r\n"
               "  msgs\\jam2 JAM2 squish,jam\r\n");
    // Zeros for day and month with ALL make the message due on any date, so the tests do not
    // depend on the day they run.
    definition_.send_date = "00-00 ALL";
    definition_.sender_name = "Jane Sysop";
    definition_.sender_address = "2:280/1.0";
    definition_.recipient_name = "All";
    definition_.recipient_address = "2:280/2.3";
    definition_.subject = "Hello";
    definition_.area = "LOCAL";
    definition_.origin = "My BBS";
    definition_.text_lines[0] = "line";
    // The marker must follow the last text line, since it is what ends the text.
    definition_.text_lines[1] = std::string(kEndOfText);
  }
  // Each call reads the area list afresh, as the first lookup of a run does.
  OutgoingMessage prepare() {
    OutgoingMessage m;
    AreaList areas;
    std::optional<IoFailure> failure = prepare_outgoing_message(settings_, definition_, areas, m);
    EXPECT_FALSE(failure.has_value());
    return m;
  }
  TempDir dir_;
  GeneralSettings settings_;
  MessageDefinition definition_;
};

TEST_F(OutgoingMessageTest, FieldsFromTheDefinition) {
  OutgoingMessage m = prepare();
  EXPECT_TRUE(m.send_today);
  EXPECT_FALSE(m.is_netmail);
  EXPECT_EQ(m.from_name, "Jane Sysop");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(m.orig_address, (FidoAddress{2, 280, 1, 0}));
  EXPECT_EQ(m.to_name, "All");
  EXPECT_EQ(m.dest_address, (FidoAddress{2, 280, 2, 3}));
  EXPECT_EQ(m.subject, "Hello");
  // The sender's address is put in parentheses behind the origin text.
  EXPECT_EQ(m.origin, "My BBS (2:280/1.0)");
  // The id is the sender's address, a blank and a serial of 8 digits: 10 + 8 = 18 characters. The
  // serial differs between runs, so its length is checked and not its value.
  ASSERT_EQ(m.msgid.size(), std::string("2:280/1.0 ").size() + 8);
  EXPECT_EQ(m.msgid.substr(0, 10), "2:280/1.0 ");
  EXPECT_EQ(m.text_lines[0], "line");
  EXPECT_EQ(m.text_lines[1], kEndOfText);
}

// An empty send date is not due. That is reported in send_today and does not stop the preparation:
// the area is still looked up and the path filled in.
TEST_F(OutgoingMessageTest, NotDueIsStillPrepared) {
  definition_.send_date = "";
  OutgoingMessage m = prepare();
  EXPECT_FALSE(m.send_today);
  EXPECT_EQ(m.base_path, settings_.host_path + "MSGS\\LOCAL");
}

// The list is deleted first, so any attempt to read it would fail inside prepare. NETMAIL anywhere
// in the area name is enough, and the path is then a fixed directory below the host path.
TEST_F(OutgoingMessageTest, NetmailDoesNotReadTheAreaList) {
  std::remove(settings_.area_list_file.c_str());
  definition_.area = "MY-NETMAIL";  // contains NETMAIL
  OutgoingMessage m = prepare();
  EXPECT_TRUE(m.is_netmail);
  EXPECT_EQ(m.kind, BaseKind::kMsgDir);
  EXPECT_FALSE(m.area_missing);
  EXPECT_EQ(m.base_path, settings_.host_path + "NETMAIL\\");
  EXPECT_EQ(m.base_path_as_written, settings_.host_path + "netmail\\");
}

TEST_F(OutgoingMessageTest, AreaResolution) {
  struct Case {
    const char* area;
    std::string base_path;
    std::string written_path;  // in the list's own case
    BaseKind kind;
    bool area_missing;
  };
  const std::string host = settings_.host_path;
  // Area names match in any case. base_path has the list's part in capitals while the host part
  // keeps its case; the other path keeps the list's spelling. The types "squish,jam" count as JAM.
  // An unknown area runs through to the end of the list, which leaves the bare host path and the
  // last line's type, so area_missing has to be checked before the path is used.
  const Case cases[] = {
      {"LOCAL", host + "MSGS\\LOCAL", host + "MSGS\\LOCAL", BaseKind::kJam, false},
      {"FIDO.CHAT", host + "MSGS\\FIDO", host + "MSGS\\FIDO", BaseKind::kMsgDir, false},
      {"jam2", host + "MSGS\\JAM2", host + "msgs\\jam2", BaseKind::kJam, false},
      // type of the last line, but not to be posted
      {"UNKNOWN", host, host, BaseKind::kJam, true},
      {"", host, host, BaseKind::kMsgDir, true},  // matches the "%" line: no path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    definition_.area = c.area;
    OutgoingMessage m = prepare();
    EXPECT_EQ(m.base_path, c.base_path);
    EXPECT_EQ(m.base_path_as_written, c.written_path);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.area_missing, c.area_missing);
    EXPECT_EQ(m.area, c.area);
  }
}

TEST_F(OutgoingMessageTest, Flags) {
  struct Case {
    const char* flags;
    bool crash, file_attach, file_request, kill_file_sent;
  };
  // A flag is found wherever its three letters stand together, in any case: "FATFRQ" sets two
  // without a separator, while the blank in "CR A" breaks the word and sets none.
  const Case cases[] = {
      {"", false, false, false, false},     {"cra,kfs", true, false, false, true},
      {"FATFRQ", false, true, true, false}, {"KFS CRA FRQ FAT", true, true, true, true},
      {"CR A", false, false, false, false},
  };
  // Netmail finds its path without the area list, so the flags are the one thing that varies here.
  definition_.area = "NETMAIL";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    definition_.flags = c.flags;
    OutgoingMessage m = prepare();
    EXPECT_EQ(m.crash, c.crash);
    EXPECT_EQ(m.file_attach, c.file_attach);
    EXPECT_EQ(m.file_request, c.file_request);
    EXPECT_EQ(m.kill_file_sent, c.kill_file_sent);
  }
}

// The cut to 50 applies to the text alone, before the address is added. The 12 characters of "
// (2:280/1.0)" come on top, which makes 62.
TEST_F(OutgoingMessageTest, OriginOfSixtyCharactersKeepsFifty) {
  definition_.origin = std::string(50, 'a') + std::string(10, 'b');
  EXPECT_EQ(prepare().origin, std::string(50, 'a') + " (2:280/1.0)");
}

// The definition reader stores a bare MSGTEXT line as the key word, and here it becomes the empty
// line that was meant. The whole line must be that word, in any case, so "MSGTEXT x" stays.
TEST_F(OutgoingMessageTest, BareMsgtextLinesBecomeEmpty) {
  definition_.text_lines[0] = "MSGTEXT";
  definition_.text_lines[1] = "msgText";
  definition_.text_lines[2] = "MSGTEXT x";
  definition_.text_lines[3] = std::string(kEndOfText);
  OutgoingMessage m = prepare();
  EXPECT_EQ(m.text_lines[0], "");
  EXPECT_EQ(m.text_lines[1], "");
  EXPECT_EQ(m.text_lines[2], "MSGTEXT x");
  EXPECT_EQ(m.text_lines[3], kEndOfText);
}

TEST_F(OutgoingMessageTest, EveryPreparedMessageDrawsTheNextSerial) {
  OutgoingMessage first = prepare();
  OutgoingMessage second = prepare();
  EXPECT_NE(first.msgid, second.msgid);
}

// The list is needed even for a message that is not due, so its absence ends in a failure. The
// function is called directly because prepare expects success.
TEST_F(OutgoingMessageTest, MissingAreaListIsFatalEvenWhenNotDue) {
  std::remove(settings_.area_list_file.c_str());
  definition_.send_date = "";
  OutgoingMessage m;
  AreaList areas;
  std::optional<IoFailure> failure = prepare_outgoing_message(settings_, definition_, areas, m);
  ASSERT_TRUE(failure.has_value());
  // The system's code for a missing file; the failure also names the step and the path for the
  // report.
  EXPECT_EQ(failure->code, 2);
  EXPECT_EQ(failure->what, "reading area list");
  EXPECT_EQ(failure->path, settings_.area_list_file);
}

// Both calls share one AreaList, which is filled by the first lookup and answers the second from
// memory.
TEST_F(OutgoingMessageTest, TheAreaListIsReadOnceForAllMessages) {
  AreaList areas;
  OutgoingMessage m;
  ASSERT_FALSE(prepare_outgoing_message(settings_, definition_, areas, m).has_value());
  EXPECT_EQ(m.kind, BaseKind::kJam);
  // A list changed or gone after the first lookup is not read again in the same run.
  std::remove(settings_.area_list_file.c_str());
  // This area stands behind LOCAL in the list, so the first lookup must have kept the entire list
  // and not stopped at its own hit.
  definition_.area = "fido.chat";
  ASSERT_FALSE(prepare_outgoing_message(settings_, definition_, areas, m).has_value());
  EXPECT_EQ(m.base_path, dir_.path() + "/MSGS\\FIDO");
  EXPECT_EQ(m.kind, BaseKind::kMsgDir);
}

}  // namespace
}  // namespace quelp
