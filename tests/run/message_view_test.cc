// Converting a message for display: what a terminal in each kind of character set is
// given, and what JSON keeps.
#include "run/message_view.h"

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
