// Posting a UTF-8 configuration end to end on the binary: the texts stored in each
// message's code page with a CHRS line, read back as UTF-8; characters a code page has
// not, text that is no UTF-8, a code page the system does not know, and CODEPAGE without
// CHARSET changing nothing.
#include <gtest/gtest.h>

#include "host_tree.h"
#include "quelp_runner.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::kMonday;
using testing::list_dir;
using testing::read_file;
using testing::run_quelp;
using testing::TempDir;
using testing::write_file;

constexpr size_t kBodyOffset = 190;

class CharsetPostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::make_host_tree(dir_.path(), "msgs/de DE MSG\nmsgs/ru RU MSG\n",
                                        {"msgs/de", "msgs/ru"}));
  }
  // A configuration of the given [General] lines and message sections, numbered in order.
  void write_config(const std::string& general, const std::vector<std::string>& messages) {
    write_file(
        dir_.file("QUELP.CFG"),
        testing::host_config(messages, "SENDERADDRESS 2:280/1.0\nSENDDATE 00-00 ALL\n", general));
  }
  std::string stored(const std::string& name) { return read_file(dir_.file("host/msgs/" + name)); }
  // A fixed-width header field up to its first NUL.
  static std::string field(const std::string& bytes, size_t offset, size_t width) {
    std::string text = bytes.substr(offset, width);
    return text.substr(0, text.find('\0'));
  }
  TempDir dir_;
};

const std::string kGerman =
    "Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
    "e";                                                                          // Schöne Grüße
const std::string kRussian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

TEST_F(CharsetPostingTest, GermanAndRussianStoredInTheirCodePagesAndReadBack) {
  write_file(dir_.file("news.txt"), "J\xC3\xBCrgen\r\n\xD0\x9F\r\n");
  write_config("CHARSET UTF-8\nCODEPAGE CP437\n",
               {"AREA DE\nSENDERNAME J\xC3\xB6rg\nRECNAME Alle\nSUBJECT " + kGerman +
                    "\nINCLUDE news.txt\nMSGTEXT " + kGerman +
                    "\nORIGIN Gr\xC3\xBC\xC3\x9F"
                    "e\n",
                "AREA RU\nCODEPAGE CP866\nRECNAME \xD0\x92\xD1\x81\xD0\xB5\xD0\xBC\nSUBJECT " +
                    kRussian + "\nMSGTEXT " + kRussian + "\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, console_lines({"Quelp: working...", "Writing msg to : Alle",
                                          "Writing msg to : \xD0\x92\xD1\x81\xD0\xB5\xD0\xBC"}));

  const std::string de = stored("de/2.msg");
  EXPECT_EQ(field(de, 0, 36), "J\x94rg");
  EXPECT_EQ(field(de, 72, 72),
            "Sch\x94ne Gr\x81\xE1"
            "e");
  const std::string de_body = de.substr(kBodyOffset);
  const size_t chrs = de_body.find(
      "\r\x01"
      "CHRS: CP437 2\r");
  EXPECT_NE(chrs, std::string::npos) << de_body;
  EXPECT_LT(de_body.find("\x01MSGID: "), chrs);
  EXPECT_NE(de_body.find("\rSch\x94ne Gr\x81\xE1"
                         "e\rJ\x81rgen\r?\r--- "),
            std::string::npos)
      << de_body;
  EXPECT_NE(de_body.find(" * Origin: Gr\x81\xE1"
                         "e (2:280/1.0)\r"),
            std::string::npos);

  const std::string ru = stored("ru/2.msg");
  EXPECT_EQ(field(ru, 36, 36), "\x82\xE1\xA5\xAC");
  EXPECT_EQ(field(ru, 72, 72), "\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_NE(ru.find("\r\x01"
                    "CHRS: CP866 2\r\x8F\xE0\xA8\xA2\xA5\xE2\r"),
            std::string::npos);

  // Read back through the CHRS line as the UTF-8 that was typed.
  auto de_read = run_quelp(dir_.path(), "--read host/msgs/de 2", kMonday);
  EXPECT_EQ(de_read.exit_code, 0);
  EXPECT_NE(de_read.output.find("Subject: " + kGerman), std::string::npos) << de_read.output;
  EXPECT_NE(de_read.output.find(kGerman + "\nJ\xC3\xBCrgen\n?\n"), std::string::npos)
      << de_read.output;
  auto ru_read = run_quelp(dir_.path(), "--read host/msgs/ru 2", kMonday);
  EXPECT_EQ(ru_read.exit_code, 0);
  EXPECT_NE(ru_read.output.find("Subject: " + kRussian), std::string::npos) << ru_read.output;
  EXPECT_NE(ru_read.output.find("\n" + kRussian + "\n"), std::string::npos) << ru_read.output;
}

// The name field holds 35 characters and its NUL; counted on the stored bytes, 35 of the
// two-byte "ö" fit, where the typed bytes would have given 17 and a split one; the
// subject and an include file's line alike.
TEST_F(CharsetPostingTest, FieldWidthsCountStoredBytes) {
  std::string name;
  std::string subject;
  for (int i = 0; i < 50; ++i) name += "\xC3\xB6";
  for (int i = 0; i < 100; ++i) subject += "\xD1\x80";
  std::string line;
  for (int i = 0; i < 300; ++i) line += "\xC3\xBC";
  write_file(dir_.file("long.txt"), line + "\n");
  write_config("CHARSET UTF-8\n",
               {"AREA DE\nRECNAME " + name + "\nSUBJECT " + subject + "\nINCLUDE long.txt\n",
                "AREA RU\nCODEPAGE CP866\nRECNAME x\nSUBJECT " + subject + "\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  const std::string de = stored("de/2.msg");
  EXPECT_EQ(field(de, 36, 36), std::string(35, '\x94'));
  EXPECT_EQ(field(de, 72, 72), std::string(71, '?'));  // CP437 has no Cyrillic
  // An include file's line keeps 255 stored bytes.
  // Built by appending: GCC 12 at -O3 reports a false -Wrestrict overlap in "\r" + text.
  std::string include_line(1, '\r');
  include_line.append(255, '\x81');
  include_line += "\r--- ";
  EXPECT_NE(de.find(include_line), std::string::npos);
  EXPECT_EQ(field(stored("ru/2.msg"), 72, 72), std::string(71, '\xE0'));
}

// Text that is no UTF-8 keeps its bytes; a CODEPAGE the system does not know skips only
// its message, with a console line and a log line, storing nothing.
TEST_F(CharsetPostingTest, InvalidUtf8KeptAndUnknownCodePageSkipped) {
  write_config("CHARSET UTF-8\nLOGFILE run.log\n",
               {"AREA RU\nCODEPAGE NO-SUCH-SET\nRECNAME One\nMSGTEXT " + kGerman + "\n",
                "AREA DE\nRECNAME Two\nMSGTEXT Gr\xFC\xDF"
                "e \xC3\xB6\nMSGTEXT " +
                    kGerman + "\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            console_lines({"Quelp: working...", "Unknown CODEPAGE NO-SUCH-SET, message skipped",
                           "Writing msg to : Two"}));
  EXPECT_TRUE(list_dir(dir_.file("host/msgs/ru")).empty());
  const std::string de = stored("de/2.msg");
  EXPECT_NE(de.find("\rGr\xFC\xDF"
                    "e \xC3\xB6\rSch\x94ne Gr\x81\xE1"
                    "e\r"),
            std::string::npos);
  const std::string log = read_file(dir_.file("run.log"));
  EXPECT_NE(log.find("MESSAGE-1"), std::string::npos) << log;
  EXPECT_NE(log.find("unknown CODEPAGE NO-SUCH-SET"), std::string::npos) << log;
}

// CODEPAGE alone (for reading) and CHARSET with another value convert nothing and add no
// line: the stored bytes are those of a configuration without either key.
TEST_F(CharsetPostingTest, WithoutCharsetUtf8TheBytesAreUnchanged) {
  const std::vector<std::string> messages = {"AREA DE\nRECNAME J\xC3\xB6rg\nSUBJECT " + kGerman +
                                             "\nMSGTEXT " + kRussian + "\n"};
  write_config("", messages);
  ASSERT_EQ(run_quelp(dir_.path(), "/F", kMonday).exit_code, 0);
  write_config("CODEPAGE CP866\n", messages);
  ASSERT_EQ(run_quelp(dir_.path(), "/F", kMonday).exit_code, 0);
  write_config("CODEPAGE NO-SUCH-SET\n", messages);
  ASSERT_EQ(run_quelp(dir_.path(), "/F", kMonday).exit_code, 0);
  const std::string plain = stored("de/2.msg");
  EXPECT_NE(plain.find(kGerman), std::string::npos);
  EXPECT_EQ(plain.find("CHRS"), std::string::npos);
  // Only the MSGID serial differs between the runs.
  auto without_msgid = [](std::string bytes) {
    const size_t at = bytes.find("\x01MSGID: ");
    return bytes.erase(at, bytes.find('\r', at) - at);
  };
  EXPECT_EQ(without_msgid(stored("de/3.msg")), without_msgid(plain));
  EXPECT_EQ(without_msgid(stored("de/4.msg")), without_msgid(plain));
}

// The preview shows the text as it will be stored, turned back into UTF-8 for the
// terminal, and names a CODEPAGE the run would skip.
TEST_F(CharsetPostingTest, DryRunShowsTheConvertedTextAsUtf8) {
  write_config("CHARSET UTF-8\n", {"AREA RU\nCODEPAGE CP866\nRECNAME " + kRussian + "\nMSGTEXT " +
                                       kRussian + " \xE2\x82\xAC\n",
                                   "AREA DE\nCODEPAGE NO-SUCH-SET\nRECNAME Two\n"});
  auto preview = run_quelp(dir_.path(), "--dry-run --verbose", kMonday);
  EXPECT_EQ(preview.exit_code, 1);
  EXPECT_NE(preview.output.find("to:       " + kRussian + " (0:0/0)"), std::string::npos)
      << preview.output;
  EXPECT_NE(preview.output.find("    ^ACHRS: CP866 2\n"), std::string::npos) << preview.output;
  EXPECT_NE(preview.output.find("    " + kRussian + " ?\n"), std::string::npos) << preview.output;
  EXPECT_NE(preview.output.find("cannot be posted: unknown CODEPAGE NO-SUCH-SET"),
            std::string::npos)
      << preview.output;
  EXPECT_TRUE(list_dir(dir_.file("host/msgs/ru")).empty());
}

// CHRS of [General] names the set itself: it is written once, in its place among the
// optional control lines, and no second CHRS line is added.
TEST_F(CharsetPostingTest, ChrsOfGeneralWinsOverTheCodePagesName) {
  write_config("CHARSET UTF-8\nTZUTC YES\nCHRS IBMPC 2\nPID YES\n",
               {"AREA DE\nRECNAME Two\nMSGTEXT " + kGerman + "\n"});
  auto result = run_quelp(dir_.path(), "/F", kMonday);
  EXPECT_EQ(result.exit_code, 0);
  const std::string de = stored("de/2.msg");
  const size_t msgid = de.find("\x01MSGID: ");
  ASSERT_NE(msgid, std::string::npos);
  EXPECT_EQ(de.substr(de.find('\r', msgid)),
            "\r\x01TZUTC: 0000\r\x01"
            "CHRS: IBMPC 2\r\x01PID: Quelp 1.04\rSch\x94ne Gr\x81\xE1"
            "e\r"
            "--- Quelp 1.04\r * Origin: Brought to you by Quelp (2:280/1.0)\r" +
                std::string(1, '\0'));
}

}  // namespace
}  // namespace quelp
