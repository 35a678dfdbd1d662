// Converting a message for display: what a terminal in each kind of character set is
// given, and what JSON keeps.
#include "tools/view/message_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelp {
namespace {

TEST(ConvertMessageView, TerminalsGetTheLettersOfTheirSetAndNoControls) {
  struct Case {
    const char* stored;  // a text line in the message's set
    const char* from;
    const char* to;
    bool for_terminal;
    const char* shown;
  };
  const Case cases[] = {
      // 0x8D is the CP866 capital EN, wherever it goes.
      {"\x8d\xae\xa2\xeb\xa9", "CP866", "UTF-8", true, "\xd0\x9d\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9"},
      {"\x8d\xae\xa2\xeb\xa9", "CP866", "CP866", true, "\x8d\xae\xa2\xeb\xa9"},
      {"\x8d\xae\xa2\xeb\xa9", "CP866", "UTF-8", false, "\xd0\x9d\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb9"},
      // A C1 control (CSI, NEL) cannot reach the terminal in any form.
      {"a\x9b"
       "2Jb\x85",
       "ISO-8859-1", "ISO-8859-1", true, "a?2Jb?"},
      {"a\x9b"
       "2Jb\x85",
       "ISO-8859-1", "UTF-8", true, "a?2Jb?"},
      {"a\x1b[2J", "CP437", "UTF-8", true, "a?[2J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + c.from + " -> " + c.to);
    MessageView view;
    view.lines = {{c.stored, false}};
    convert_message_view(view, c.from, c.to, c.for_terminal);
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].text, c.shown);
  }
}

// The code points the tests put through the viewer: every C0 control, DEL, every C1
// control, and letters.
std::vector<unsigned> tested_code_points() {
  std::vector<unsigned> points;
  for (unsigned c = 0; c < 0x20; ++c) points.push_back(c);
  points.push_back(0x7F);
  for (unsigned c = 0x80; c < 0xA0; ++c) points.push_back(c);
  for (unsigned c : {0x41u, 0x7Au, 0xE9u, 0xFFu}) points.push_back(c);
  return points;
}

// No control character in the text as a terminal in the set receives it: no C0 but tab,
// no DEL, and the C1 controls neither as UTF-8 nor as the ISO 8859 bytes.
bool reaches_terminal_safely(std::string_view shown, std::string_view charset) {
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto c = static_cast<unsigned char>(shown[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    if (charset == "UTF-8" && c == 0xC2 && i + 1 < shown.size() &&
        static_cast<unsigned char>(shown[i + 1]) < 0xA0) {
      return false;
    }
    if (charset == "ISO-8859-1" && c >= 0x80 && c < 0xA0) return false;
  }
  return true;
}

TEST(ConvertMessageView, NoControlCharacterReachesATerminalInAnySet) {
  // C and C.UTF-8 terminals are given UTF-8; in KOI8-R and CP1251 the bytes 0x80..0x9F
  // are letters, which a C1 control of the message must not become either.
  struct Letter {
    const char* charset;
    const char* e_acute;  // U+00E9 in the set, "?" where it has none
    const char* y_diaeresis;
  };
  const Letter sets[] = {{"UTF-8", "\xc3\xa9", "\xc3\xbf"},
                         {"ISO-8859-1", "\xe9", "\xff"},
                         {"KOI8-R", "?", "?"},
                         {"CP1251", "?", "?"}};
  for (const Letter& set : sets) {
    for (unsigned c : tested_code_points()) {
      SCOPED_TRACE(std::string(set.charset) + " " + std::to_string(c));
      // ISO-8859-1 gives each byte the code point of its value.
      const std::string stored = "a" + std::string(1, static_cast<char>(c)) + "b";
      MessageView view;
      view.subject = stored;
      view.lines = {{stored, false}};
      convert_message_view(view, "ISO-8859-1", set.charset, true);
      ASSERT_EQ(view.lines.size(), 1u);
      std::string expected = "a?b";
      if (c == '\t' || c == 'A' || c == 'z') expected = stored;
      if (c == 0xE9) expected = std::string("a") + set.e_acute + "b";
      if (c == 0xFF) expected = std::string("a") + set.y_diaeresis + "b";
      EXPECT_EQ(view.lines[0].text, expected);
      EXPECT_EQ(view.subject, expected);
      EXPECT_TRUE(reaches_terminal_safely(view.lines[0].text, set.charset));
    }
  }
}

TEST(ConvertMessageView, TheDateAndTimeOfAHeaderAreShownSafely) {
  MessageView view;
  view.date = "\x1b[2J-\x9b";
  view.time =
      "12:\x07"
      "0";
  convert_message_view(view, "ISO-8859-1", "ISO-8859-1", true);
  EXPECT_EQ(view.date, "?[2J-?");
  EXPECT_EQ(view.time, "12:?0");
}

TEST(ConvertMessageView, ThePathLineIsShownBareAndKeptWhole) {
  const std::vector<ViewLine> stored = {
      {"\x01MSGID: 2:5020/1 1", true}, {"SEEN-BY: 5020/1", true}, {"\x01PATH: 5020/1", true}};
  MessageView view;
  view.lines = stored;
  convert_message_view(view, "CP437", "UTF-8", true);
  std::vector<std::string> shown;
  for (const ViewLine& line : view.lines) shown.push_back(line.text);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"^AMSGID: 2:5020/1 1", "SEEN-BY: 5020/1", "PATH: 5020/1"}));

  view.lines = stored;
  convert_message_view(view, "CP437", "UTF-8", false);
  shown.clear();
  for (const ViewLine& line : view.lines) shown.push_back(line.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"\x01MSGID: 2:5020/1 1", "SEEN-BY: 5020/1",
                                             "\x01PATH: 5020/1"}));
}

}  // namespace
}  // namespace quelp
