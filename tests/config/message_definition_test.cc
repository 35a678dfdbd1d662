// Reading [MESSAGE-n] sections into the definition record.
#include "config/message_definition.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace quelp {
namespace {

using testing::TempDir;
using testing::write_file;

// Gives each test its own temporary directory and one call from configuration text to the finished
// record.
class MessageDefinitionTest : public ::testing::Test {
 protected:
  // Writes the text over the previous Q.CFG, opens it afresh and reads the section with this
  // number. The record is returned by value, so a test may call this repeatedly and compare the
  // results. Without settings there is no charset, and texts are not converted.
  MessageDefinition read(const std::string& contents, uint8_t number,
                         const GeneralSettings* settings = nullptr) {
    write_file(dir_.file("Q.CFG"), contents);
    ConfigFile config;
    EXPECT_FALSE(config.open(dir_.file("Q.CFG")).has_value());
    MessageDefinition definition;
    read_message_definition(config, number, definition, settings);
    return definition;
  }
  TempDir dir_;
};

// Keys are found in any mix of cases. Of the values, the send date, the area and the flags come
// out in capitals, since they are compared with fixed words; names, subject, origin, text and the
// include path stay as typed.
TEST_F(MessageDefinitionTest, EveryKeyAsTypedOrUpperCased) {
  MessageDefinition d = read(
      "[GENERAL]\nNUMMSGS 12\n"
      "[MESSAGE-12]\n"
      "senddate 00-00 mon\n"
      "SenderName Jane Sysop\n"
      "SENDERADDRESS 2:280/1.0\n"
      "RECNAME All\n"
      "RECADDRESS 2:280/2.0\n"
      "SUBJECT Weekly News\n"
      "area local.chat\n"
      "FLAGS cra,kfs\n"
      "ORIGIN My Little BBS\n"
      "INCLUDE /fido/News.txt\n"
      "MSGTEXT Hello\n",
      12);
  EXPECT_EQ(d.send_date, "00-00 MON");
  EXPECT_EQ(d.sender_name, "Jane Sysop");
  EXPECT_EQ(d.sender_address, "2:280/1.0");
  EXPECT_EQ(d.recipient_name, "All");
  EXPECT_EQ(d.recipient_address, "2:280/2.0");
  EXPECT_EQ(d.subject, "Weekly News");
  EXPECT_EQ(d.area, "LOCAL.CHAT");
  EXPECT_EQ(d.flags, "CRA,KFS");
  EXPECT_EQ(d.origin, "My Little BBS");
  EXPECT_EQ(d.include_file, "/fido/News.txt");
  EXPECT_EQ(d.text_lines[0], "Hello");
  // The end marker is stored in the slot behind the last text line. The text is read up to it, as
  // no count of lines is kept beside it in these tests.
  EXPECT_EQ(d.text_lines[1], "END-OF-MSG-TEXT");
}

// The file has section 1 and section 2 is asked for. The fields come out empty except the origin,
// which has a default text, and the list of text lines is just the end marker.
TEST_F(MessageDefinitionTest, MissingSectionGivesDefaults) {
  MessageDefinition d = read("[MESSAGE-1]\nSENDDATE 00-00 ALL\nMSGTEXT x\n", 2);
  EXPECT_EQ(d.send_date, "");
  EXPECT_EQ(d.area, "");
  EXPECT_EQ(d.origin, "Brought to you by Quelp");
  EXPECT_EQ(d.text_lines[0], "END-OF-MSG-TEXT");
}

TEST_F(MessageDefinitionTest, MessageTextLines) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> lines;  // up to and including the end marker
  };
  // A key followed by blanks gives an empty line, but a bare MSGTEXT gives the key word itself;
  // preparing the message later turns that word into an empty line. A marker typed in capitals
  // ends the text early, so the line "hidden" is not read.
  const Case cases[] = {
      {"no text", "SUBJECT s\n", {"END-OF-MSG-TEXT"}},
      {"lines between other keys",
       "MSGTEXT one\nSUBJECT s\nMSGTEXT two\n",
       {"one", "two", "END-OF-MSG-TEXT"}},
      {"blank and bare lines",
       "MSGTEXT  \nMSGTEXT\nMSGTEXT x\n",
       {"", "MSGTEXT", "x", "END-OF-MSG-TEXT"}},
      {"percent line left out", "MSGTEXT 100% sure\nMSGTEXT after\n", {"after", "END-OF-MSG-TEXT"}},
      {"explicit end marker stops",
       "MSGTEXT a\nMSGTEXT END-OF-MSG-TEXT\nMSGTEXT hidden\n",
       {"a", "END-OF-MSG-TEXT"}},
      {"end marker in small letters is text",
       "MSGTEXT end-of-msg-text\n",
       {"end-of-msg-text", "END-OF-MSG-TEXT"}},
      {"100 characters cut to 80",
       "MSGTEXT " + std::string(100, 'x') + "\n",
       {std::string(80, 'x'), "END-OF-MSG-TEXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The section that follows has a MSGTEXT of its own, so reading past the next header would put
    // "next" where the end marker belongs.
    MessageDefinition d = read("[MESSAGE-1]\n" + c.body + "[MESSAGE-2]\nMSGTEXT next\n", 1);
    // Slots behind the marker are not compared; their contents are not part of the result.
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(d.text_lines[i], c.lines[i]) << i;
  }
}

// Of 30 lines, the first 24 fill slots 0 to 23 and the marker goes into slot 24. The list thus
// needs 25 slots, one more than the longest text.
TEST_F(MessageDefinitionTest, MoreThanTwentyFourLinesKeepTheFirstTwentyFour) {
  std::string body;
  for (int i = 1; i <= 30; ++i) body += "MSGTEXT line " + std::to_string(i) + "\n";
  MessageDefinition d = read("[MESSAGE-1]\n" + body, 1);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(d.text_lines[i], "line " + std::to_string(i + 1));
  EXPECT_EQ(d.text_lines[24], "END-OF-MSG-TEXT");
}

// The boundary itself: the 24th line must be kept, and the marker must still find room behind it.
TEST_F(MessageDefinitionTest, ExactlyTwentyFourLinesFit) {
  std::string body;
  for (int i = 1; i <= 24; ++i) body += "MSGTEXT line " + std::to_string(i) + "\n";
  MessageDefinition d = read("[MESSAGE-1]\n" + body + "SUBJECT s\n", 1);
  EXPECT_EQ(d.text_lines[23], "line 24");
  EXPECT_EQ(d.text_lines[24], "END-OF-MSG-TEXT");
}

// Section 2 has no SUBJECT and one text line less. The old subject must be cleared, and the marker
// must overwrite the "b" in slot 1, or parts of message 1 would be posted with message 2.
TEST_F(MessageDefinitionTest, OneRecordIsOverwrittenPerMessage) {
  write_file(dir_.file("Q.CFG"),
             "[MESSAGE-1]\nSUBJECT first\nMSGTEXT a\nMSGTEXT b\n"
             "[MESSAGE-2]\nMSGTEXT c\n");
  ConfigFile config;
  EXPECT_FALSE(config.open(dir_.file("Q.CFG")).has_value());
  MessageDefinition d;
  read_message_definition(config, 1, d);
  read_message_definition(config, 2, d);
  EXPECT_EQ(d.subject, "");
  EXPECT_EQ(d.text_lines[0], "c");
  EXPECT_EQ(d.text_lines[1], "END-OF-MSG-TEXT");
}

// The section number is a uint8_t, so 255 is the highest there can be. The file holds every
// section up to it, with comment lines in between and CR LF line ends.
TEST_F(MessageDefinitionTest, AllOf255SectionsOfALargeFile) {
  std::string contents = "[GENERAL]\r\nNUMMSGS 255\r\n";
  for (int n = 1; n <= 255; ++n) {
    contents += "[MESSAGE-" + std::to_string(n) + "]\r\n% section " + std::to_string(n) +
                "\r\nSUBJECT Subject " + std::to_string(n) + "\r\nMSGTEXT first of " +
                std::to_string(n) + "\r\nMSGTEXT second of " + std::to_string(n) + "\r\n";
  }
  write_file(dir_.file("Q.CFG"), contents);
  ConfigFile config;
  EXPECT_FALSE(config.open(dir_.file("Q.CFG")).has_value());
  MessageDefinition d;
  // Counts down in steps of 7, from 255, 248 and so on to 3, which samples 37 sections. Going
  // backwards, each wanted section lies before the one just read, so the search must not simply go
  // on from the last position.
  for (int n = 255; n >= 1; n -= 7) {
    read_message_definition(config, static_cast<uint8_t>(n), d);
    ASSERT_EQ(d.subject, "Subject " + std::to_string(n));
    ASSERT_EQ(d.text_lines[0], "first of " + std::to_string(n));
    ASSERT_EQ(d.text_lines[1], "second of " + std::to_string(n));
    ASSERT_EQ(d.text_lines[2], kEndOfText);
  }
}

// Joins the given number of copies; zero gives an empty string. std::string(n, c) repeats a single
// byte and cannot do this for a character of two bytes.
std::string repeated(const std::string& part, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

// With CHARSET UTF-8 the texts are converted before their cuts: the widths count stored
// bytes, and a cut never ends inside a character.
TEST_F(MessageDefinitionTest, Utf8TextIsConvertedBeforeItIsCut) {
  GeneralSettings settings;
  settings.charset = "UTF-8";
  const std::string oe = "\xC3\xB6";  // ö, 0x94 in CP437
  MessageDefinition d =
      read("[MESSAGE-1]\nSENDERNAME " + repeated(oe, 40) + "\nSUBJECT " + repeated(oe, 300) +
               "\nORIGIN a" + oe + "\nMSGTEXT " + repeated(oe, 100) + "\nMSGTEXT x" +
               repeated(oe, 300) + "\nEND-OF-MSG-TEXT\n",
           1, &settings);
  EXPECT_TRUE(d.converted);
  // No code page is set, neither in the settings nor in the section, so CP437 is used.
  EXPECT_EQ(d.code_page, "CP437");
  // 40 characters are 80 bytes in UTF-8 but 40 once converted, so nothing is cut.
  EXPECT_EQ(d.sender_name, repeated("\x94", 40));
  // A configuration line keeps 253 characters: "SUBJECT " and 245 of them.
  EXPECT_EQ(d.subject, repeated("\x94", 245));
  EXPECT_EQ(d.origin, "a\x94");
  // 100 characters become 100 bytes and are cut to 80. Cutting the UTF-8 bytes first would have
  // left 40 characters.
  EXPECT_EQ(d.text_lines[0], repeated("\x94", kTextLineLength));
  // The leading x moves the two-byte characters to odd positions, where a cut at 80 bytes before
  // the conversion would split one. After it, x and 79 characters fit.
  EXPECT_EQ(d.text_lines[1], "x" + repeated("\x94", kTextLineLength - 1));
  EXPECT_EQ(d.text_lines[2], kEndOfText);
}

// The subject is two Cyrillic letters. Section 1 takes the general page, CP866, which has both.
// Section 2 names CP437, which has neither, so each letter becomes one question mark. Section 3
// names an unknown set: the text is not converted, and the name is kept beside the
// code_page_unknown flag.
TEST_F(MessageDefinitionTest, CodePageOfTheSectionOverridesTheGeneralOne) {
  GeneralSettings settings;
  settings.charset = "UTF-8";
  settings.code_page = "cp866";
  const std::string config =
      "[MESSAGE-1]\nSUBJECT \xD0\x9F\xD1\x80\n"
      "[MESSAGE-2]\nCODEPAGE CP437\nSUBJECT \xD0\x9F\xD1\x80\n"
      "[MESSAGE-3]\nCODEPAGE NO-SUCH-SET\nSUBJECT \xD0\x9F\xD1\x80\n";
  MessageDefinition d = read(config, 1, &settings);
  EXPECT_EQ(d.code_page, "CP866");
  EXPECT_EQ(d.subject, "\x8F\xE0");
  d = read(config, 2, &settings);
  EXPECT_EQ(d.code_page, "CP437");
  EXPECT_EQ(d.subject, "??");
  d = read(config, 3, &settings);
  EXPECT_FALSE(d.converted);
  EXPECT_TRUE(d.code_page_unknown);
  EXPECT_EQ(d.code_page, "NO-SUCH-SET");
}

// Without CHARSET (or without settings) the bytes are cut as they come, as always.
TEST_F(MessageDefinitionTest, WithoutCharsetBytesPassUnchanged) {
  GeneralSettings settings;
  settings.code_page = "CP866";
  const std::string config = "[MESSAGE-1]\nSUBJECT " + repeated("\xC3\xB6", 200) + "\nMSGTEXT " +
                             repeated("\xC3\xB6", 50) + "\nEND-OF-MSG-TEXT\n";
  // The casts give both elements one type; a braced list of nullptr and a plain pointer would not
  // compile in a range for. The second pass shows that a code page without a charset converts
  // nothing.
  for (const GeneralSettings* given : {static_cast<const GeneralSettings*>(nullptr),
                                       static_cast<const GeneralSettings*>(&settings)}) {
    MessageDefinition d = read(config, 1, given);
    EXPECT_FALSE(d.converted);
    EXPECT_FALSE(d.code_page_unknown);
    // 253 - 8 = 245 bytes, an odd number, so the last two-byte character is cut in half and its
    // first byte stays.
    EXPECT_EQ(d.subject, repeated("\xC3\xB6", 200).substr(0, 253 - 8));
    EXPECT_EQ(d.text_lines[0], repeated("\xC3\xB6", 50).substr(0, kTextLineLength));
  }
}

}  // namespace
}  // namespace quelp
