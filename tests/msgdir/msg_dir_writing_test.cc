// Composing and storing messages in a *.MSG directory: the exact bytes of stored netmail
// and echomail, the header setters and the address control lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msg_dir_test_util.h"
#include "msgdir/msg_dir_base.h"
#include "support/date_time.h"
#include "support/little_endian.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::PostedMessage;
using testing::TempDir;

// The expected header, laid out by hand from the stored-message offsets.
std::string expected_header(const std::string& from, const std::string& to,
                            const std::string& subject, const std::string& date_field,
                            uint16_t dest_node, uint16_t orig_node, uint16_t orig_net,
                            uint16_t dest_net, uint32_t date_written, uint32_t date_arrived,
                            uint16_t attributes) {
  // Each replace swaps as many bytes as the text has, so the string stays at 190 bytes and the
  // later offsets hold. What a text leaves of its field stays NUL.
  std::string h(190, '\0');
  h.replace(0, from.size(), from);
  h.replace(36, to.size(), to);
  h.replace(72, subject.size(), subject);
  h.replace(144, date_field.size(), date_field);
  // Low byte first: 0x0181 at 186 becomes the bytes 81 01.
  auto word = [&h](size_t at, uint16_t v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>(v >> 8);
  };
  // The low word goes first, so 0x206570E0 is laid out as E0 70 65 20: the time word, then the
  // date word.
  auto dword = [&](size_t at, uint32_t v) {
    word(at, static_cast<uint16_t>(v & 0xFFFF));
    word(at + 2, static_cast<uint16_t>(v >> 16));
  };
  word(166, dest_node);
  word(168, orig_node);
  word(172, orig_net);
  word(174, dest_net);
  dword(176, date_written);
  dword(180, date_arrived);
  word(186, attributes);
  return h;
}

// Reads four bytes without checking the length, so callers first assert that the file holds a
// whole 190-byte header.
uint32_t stored_date_arrived(const std::string& file) {
  return get_u32(reinterpret_cast<const uint8_t*>(file.data()) + 180);
}

// 5 March 1996 14:07:00 in packed DOS form: time word 0x70E0, date word 0x2065.
constexpr uint32_t kMarch5th1996At1407 = 0x206570E0;

TEST(StoredMessageBytes, NetmailFromPointToNodeWithKfs) {
  TempDir dir;
  // The arrival stamp comes from the clock during the save, so it can't be a constant. Readings
  // before and after bracket it, and the value found then goes into the expected header.
  const uint32_t before = now_packed();
  ASSERT_EQ(testing::post_one(dir.path(), PostedMessage{}), 0);
  const uint32_t after = now_packed();

  ASSERT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"2.msg"});
  const std::string file = testing::read_file(dir.file("2.msg"));
  ASSERT_GE(file.size(), 190u);
  const uint32_t arrived = stored_date_arrived(file);
  EXPECT_GE(arrived, before);
  EXPECT_LE(arrived, after);

  // The control byte stands in its own literal because a hex escape takes every hex digit that
  // follows: "\x01FMPT" would be read as \x01F and then MPT. The lines come in the order of the
  // poster's calls: MSGID before the addresses, FLAGS after them. The destination has point 0, so
  // no TOPT line is expected.
  const std::string body = std::string("\x01") + "MSGID: 1:10/20.3 1a2b3c4d\r" +  //
                           "\x01" + "FMPT 3\r" +                                  //
                           "\x01" + "INTL 1:10/40 1:10/20\r" +                    //
                           "\x01" + "FLAGS KFS\r" +                               //
                           "Hello there.\r" +                                     //
                           "--- Quelp 1.04\r" + std::string(1, '\0');
  // Attributes 0x0181 are local 0x0100, kill/sent 0x0080 and private 0x0001. The date text keeps
  // the seconds, 14:07:33, while the packed date written stands at 14:07:00.
  const std::string expected =
      expected_header("Sysop Quelp", "Point Keeper", "Monthly reminder", "05 Mar 96  14:07:33", 40,
                      20, 10, 10, kMarch5th1996At1407, arrived, 0x0181) +
      body;
  EXPECT_EQ(file, expected);
}

// The same posting as echomail: the node and net numbers still go into the header, but the body
// gets neither INTL nor FMPT although the origin has point 3.
TEST(StoredMessageBytes, EchoHasNoAddressLinesLocalOnlyAndOriginLast) {
  TempDir dir;
  PostedMessage m;
  m.netmail = false;
  ASSERT_EQ(testing::post_one(dir.path(), m), 0);

  ASSERT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"2.msg"});
  const std::string file = testing::read_file(dir.file("2.msg"));
  ASSERT_GE(file.size(), 190u);
  const std::string body = std::string("\x01") + "MSGID: 1:10/20.3 1a2b3c4d\r" + "Hello there.\r" +
                           "--- Quelp 1.04\r" + " * Origin: Quelp test (1:10/20.3)\r" +
                           std::string(1, '\0');
  // The arrival stamp is copied from the file itself, so this comparison says nothing about it.
  // 0x0100 is the local bit alone, as the poster sets private and kill/sent just for netmail.
  const std::string expected =
      expected_header("Sysop Quelp", "Point Keeper", "Monthly reminder", "05 Mar 96  14:07:33", 40,
                      20, 10, 10, kMarch5th1996At1407, stored_date_arrived(file), 0x0100) +
      body;
  EXPECT_EQ(file, expected);
}

// A started message on a fresh directory base, for the setter tests.
class ComposeTest : public ::testing::Test {
 protected:
  // The kind is set before any address, because the address setters write their control lines by
  // the kind in force when they are called. A failed open is fatal here and keeps the test body
  // from running.
  void SetUp() override {
    base_.set_base_path(dir_.path());
    ASSERT_EQ(base_.open_base(), 0);
    base_.set_mail_kind(kMailKindNetmail);
    base_.start_new_message();
  }

  // Saves and gives the stored file's bytes.
  std::string save_and_read() {
    // EXPECT, since a fatal ASSERT can't be used in a function that returns a value. The number is
    // asked for after the save, which is what settles it.
    EXPECT_EQ(base_.save_message(), 0);
    return testing::read_file(dir_.file(std::to_string(base_.get_message_number()) + ".msg"));
  }

  // A file with no more than a header gives an empty body; substr(190) on a shorter one would
  // throw.
  static std::string body_of(const std::string& file) {
    return file.size() > 190 ? file.substr(190) : std::string();
  }

  // Declared before the base so that it is destroyed after it: the base goes while its directory
  // object still lives.
  TempDir dir_;
  MsgDirBase base_;
};

// A field of 36 bytes holds 35 characters and a NUL, so even the name of exactly 36 loses its last
// one. The 72-byte subject keeps 71 of 80.
TEST_F(ComposeTest, HeaderTextsAreCutAndEndWithOneNul) {
  base_.set_from_name(std::string(40, 'F'));
  base_.set_to_name(std::string(36, 'T'));
  base_.set_subject(std::string(80, 'S'));
  const std::string file = save_and_read();
  ASSERT_GE(file.size(), 190u);
  EXPECT_EQ(file.substr(0, 36), std::string(35, 'F') + '\0');
  EXPECT_EQ(file.substr(36, 36), std::string(35, 'T') + '\0');
  EXPECT_EQ(file.substr(72, 72), std::string(71, 'S') + '\0');
}

TEST_F(ComposeTest, ShorterTextWrittenLaterKeepsTheLongerTextBehindItsNul) {
  base_.set_from_name("Longer Name");
  base_.set_from_name("Abc");
  const std::string file = save_and_read();
  ASSERT_GE(file.size(), 190u);
  // "Abc" and its NUL cover the first four bytes of "Longer Name", leaving "er Name" and the old
  // NUL behind. The length 12 is given because the string would otherwise end at the first NUL.
  EXPECT_EQ(file.substr(0, 12), std::string("Abc\0er Name\0", 12));
}

// 70000 - 65536 = 4464 and 65537 - 65536 = 1, so larger numbers wrap instead of being capped; 513
// fits and stays as it is.
TEST_F(ComposeTest, NumbersAreStoredAsTheirLow16Bits) {
  base_.set_reply_to(70000);
  base_.set_first_reply(65537);
  base_.set_cost(513);
  const std::string file = save_and_read();
  ASSERT_GE(file.size(), 190u);
  const auto* p = reinterpret_cast<const uint8_t*>(file.data());
  EXPECT_EQ(get_u16(p + 184), 4464);
  EXPECT_EQ(get_u16(p + 188), 1);
  EXPECT_EQ(get_u16(p + 170), 513);
}

TEST_F(ComposeTest, TimeTextGetsSecondsAndDateTextItsMonthName) {
  struct Case {
    std::string date, time, field;
  } cases[] = {
      {"03-05-96", "14:07", "05 Mar 96  14:07:00"},
      {"03-05-96", "14:07:33", "05 Mar 96  14:07:33"},
      {"13-31-99", "23:59", "31 ??? 99  23:59:00"},
      {"12-01-00", "00:00:59", "01 Dec 00  00:00:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date + " " + c.time);
    base_.set_date_text(c.date);
    base_.set_time_text(c.time);
    EXPECT_EQ(base_.read_header_text(144, 20), c.field);
  }
}

// Years 80 and up belong to 19xx, lower ones to 20xx: 80 gives 1980, 79 gives 2079. The seconds of
// the text are dropped, so 01:02:03 comes back as 01:02:00.
TEST_F(ComposeTest, DateWrittenComesFromTheTextsWithTheCenturyAt80) {
  struct Case {
    std::string date, time;
    DateTimeParts parts;
  } cases[] = {
      {"03-05-96", "14:07", {1996, 3, 5, 14, 7, 0}},
      {"01-02-79", "01:02:03", {2079, 1, 2, 1, 2, 0}},
      {"01-02-80", "23:58", {1980, 1, 2, 23, 58, 0}},
      {"07-04-26", "09:30", {2026, 7, 4, 9, 30, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date + " " + c.time);
    // A fresh directory for each case, so that the message is stored as 2.msg every time.
    TempDir dir;
    MsgDirBase base;
    base.set_base_path(dir.path());
    ASSERT_EQ(base.open_base(), 0);
    base.start_new_message();
    base.set_date_text(c.date);
    base.set_time_text(c.time);
    ASSERT_EQ(base.save_message(), 0);
    const std::string file = testing::read_file(dir.file("2.msg"));
    ASSERT_GE(file.size(), 190u);
    EXPECT_EQ(unpack_dos_time(get_u32(reinterpret_cast<const uint8_t*>(file.data()) + 176)),
              c.parts);
  }
}

TEST_F(ComposeTest, AttributeSettersChangeOnlyTheirOwnBit) {
  struct Case {
    const char* name;
    void (MessageBase::*set)(bool);
    bool (MessageBase::*test)();
    uint16_t bit;
  } cases[] = {
      {"private", &MessageBase::set_private, &MessageBase::is_private, 0x0001},
      {"crash", &MessageBase::set_crash, &MessageBase::is_crash, 0x0002},
      {"received", &MessageBase::set_received, &MessageBase::is_received, 0x0004},
      {"sent", &MessageBase::set_sent, &MessageBase::is_sent, 0x0008},
      {"file attach", &MessageBase::set_file_attach, &MessageBase::is_file_attach, 0x0010},
      {"kill/sent", &MessageBase::set_kill_sent, &MessageBase::is_kill_sent, 0x0080},
      {"local", &MessageBase::set_local, &MessageBase::is_local, 0x0100},
      {"file request", &MessageBase::set_file_request, &MessageBase::is_file_request, 0x0800},
      {"rrq", &MessageBase::set_return_receipt_request, &MessageBase::is_return_receipt_request,
       0x1000},
      {"is rr", &MessageBase::set_is_return_receipt, &MessageBase::is_return_receipt, 0x2000},
      {"audit", &MessageBase::set_audit_request, &MessageBase::is_audit_request, 0x4000},
  };
  MessageBase& base = base_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With every other attribute set, clearing one leaves the others.
    for (const auto& other : cases) (base.*other.set)(true);
    (base.*c.set)(false);
    EXPECT_FALSE((base.*c.test)());
    // 0x799F is the sum of the bits in the table; with crash cleared, 0x799D must remain. A new
    // attribute in the table changes this constant too.
    EXPECT_EQ(base_.read_header_word(186), 0x799F & ~c.bit);
    for (const auto& other : cases) (base.*other.set)(false);
    (base.*c.set)(true);
    EXPECT_TRUE((base.*c.test)());
    // The whole word is compared, so a setter that touched a bit outside the table would fail here
    // as well.
    EXPECT_EQ(base_.read_header_word(186), c.bit);
    (base.*c.set)(false);
  }
}

// write_text leaves the line open, so the first control line needs a carriage return before it.
// INTL comes once both addresses are known and names the destination first.
TEST_F(ComposeTest, AddressLineAfterAnUnendedLineStartsOnANewLine) {
  base_.write_text("no line end");
  base_.set_orig_address({2, 5, 6, 7});
  base_.set_dest_address({2, 5, 8, 9});
  EXPECT_EQ(body_of(save_and_read()), std::string("no line end\r\x01"
                                                  "FMPT 7\r\x01"
                                                  "TOPT 9\r") +
                                          "\x01" + "INTL 2:5/8 2:5/6\r" + std::string(1, '\0'));
}

// The destination is set first here, yet INTL still waits for the origin and follows its FMPT
// line.
TEST_F(ComposeTest, AddressLinesAsTheFirstLinesGetNoCarriageReturnBefore) {
  base_.set_dest_address({1, 10, 40, 0});
  base_.set_orig_address({1, 10, 20, 3});
  EXPECT_EQ(body_of(save_and_read()), std::string("\x01"
                                                  "FMPT 3\r\x01"
                                                  "INTL 1:10/40 1:10/20\r") +
                                          std::string(1, '\0'));
}

// Both addresses have points and would give FMPT and TOPT lines under netmail. Switching the kind
// afterwards doesn't make up for them, so it has to be set before the addresses.
TEST_F(ComposeTest, MailKindSetAfterTheAddressesWritesNoAddressLines) {
  base_.set_mail_kind(kMailKindEcho);
  base_.start_new_message();
  base_.set_orig_address({1, 10, 20, 3});
  base_.set_dest_address({1, 10, 40, 5});
  base_.set_mail_kind(kMailKindNetmail);
  base_.write_text_line("text");
  EXPECT_EQ(body_of(save_and_read()), std::string("text\r") + std::string(1, '\0'));
}

TEST_F(ComposeTest, ZoneZeroOnBothSidesWritesNoIntlLine) {
  base_.set_orig_address({0, 10, 20, 0});
  base_.set_dest_address({0, 10, 40, 0});
  EXPECT_EQ(body_of(save_and_read()), std::string(1, '\0'));
}

// Body lines are only appended: the INTL line for node 40 stays when the destination changes to
// 41, so a caller sets each address once.
TEST_F(ComposeTest, SettingAnAddressAgainWritesItsLinesAgain) {
  base_.set_orig_address({1, 10, 20, 0});
  base_.set_dest_address({1, 10, 40, 0});
  base_.set_dest_address({1, 10, 41, 0});
  EXPECT_EQ(body_of(save_and_read()), std::string("\x01"
                                                  "INTL 1:10/40 1:10/20\r\x01"
                                                  "INTL 1:10/41 1:10/20\r") +
                                          std::string(1, '\0'));
}

// The 400 lines make about 16 KB. Subject and attribute are set after them, so a header change
// must reach its place at the front without disturbing the body.
TEST_F(ComposeTest, LongBodyCrossesTheFileBufferIntact) {
  std::string expected;
  for (int i = 0; i < 400; ++i) {
    const std::string line = "line " + std::to_string(i) + " of a long body, past one buffer";
    base_.write_text_line(line);
    expected += line + "\r";
  }
  base_.set_subject("set after the body");
  base_.set_local(true);
  const std::string file = save_and_read();
  EXPECT_EQ(body_of(file), expected + std::string(1, '\0'));
  EXPECT_EQ(file.substr(72, 19), std::string("set after the body") + '\0');
}

TEST(MsgDirBasePath, BackslashAppendedOnlyWhenMissing) {
  TempDir dir;
  for (const std::string& path : {dir.path(), dir.path() + "\\", dir.path() + "/"}) {
    SCOPED_TRACE(path);
    MsgDirBase base;
    base.set_base_path(path);
    EXPECT_TRUE(base.base_exists());
    EXPECT_EQ(base.open_base(), 0);
  }
}

// Opening doesn't create anything: it gives kMsgDirMissing until create_base has made all three
// levels, and the same object can then be opened.
TEST(MsgDirBasePath, MissingDirectoryGives500AndCreateMakesIt) {
  TempDir dir;
  MsgDirBase base;
  base.set_base_path(dir.file("a") + "\\b\\c");
  EXPECT_FALSE(base.base_exists());
  EXPECT_EQ(base.open_base(), kMsgDirMissing);
  EXPECT_EQ(base.create_base(0, 0), 0);
  EXPECT_TRUE(testing::path_exists(dir.file("a/b/c")));
  EXPECT_EQ(base.open_base(), 0);
}

// The directory on disk is Mail/NetMail, and the message must land in it rather than in a second
// one spelled in capitals.
TEST(MsgDirBasePath, DosStyleSeparatorsAndAnyCaseFindTheDirectory) {
  TempDir dir;
  ASSERT_EQ(::system(("mkdir -p '" + dir.file("Mail/NetMail") + "'").c_str()), 0);
  MsgDirBase base;
  base.set_base_path(dir.path() + "\\MAIL\\NETMAIL");
  ASSERT_EQ(base.open_base(), 0);
  base.start_new_message();
  base.write_text_line("x");
  ASSERT_EQ(base.save_message(), 0);
  EXPECT_TRUE(testing::path_exists(dir.file("Mail/NetMail/2.msg")));
}

TEST(MsgDirBasePath, LongDirectoryPathIsKeptWhole) {
  TempDir dir;
  // Each step adds 21 characters, so the path ends up 180 to 200 long.
  std::string path = dir.path();
  while (path.size() < 180) path += "/level-of-a-deep-tree";
  ASSERT_EQ(::system(("mkdir -p '" + path + "'").c_str()), 0);
  ASSERT_EQ(testing::post_one(path, PostedMessage{}), 0);
  EXPECT_EQ(testing::list_dir(path), std::vector<std::string>{"2.msg"});
}

}  // namespace
}  // namespace quelp
