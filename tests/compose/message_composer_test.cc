// Composing one message: what is handed to the writer and in which order (through a
// recording writer), the optional control lines, and the include file.
#include "compose/message_composer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "compose/recording_base.h"
#include "compose/sample_messages.h"
#include "quelp_runner.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::echo_message;
using testing::netmail_message;
using testing::RecordingBase;
using testing::TempDir;
using testing::write_file;

// Kept apart from the text that follows, because a hex escape takes in every hex digit after it:
// in "\x01FLAGS" the F would become part of the character's number.
const std::string kSohText(1, '\x01');

// The calls with the date and time texts checked for their form and then blanked.
std::vector<std::string> compose(const OutgoingMessage& m, uint16_t save_result = 0) {
  // The recording writer gives back save_result from its save. A refused save is no IoFailure: it
  // comes out through saved, while the returned optional stays empty.
  RecordingBase base;
  base.save_result = save_result;
  uint16_t saved = 0;
  EXPECT_FALSE(compose_and_save(base, m, saved).has_value());
  EXPECT_EQ(saved, save_result);
  // Date and time come from the running clock, so their values differ from run to run; without
  // them the whole list can be compared with a fixed one. Tests that need the values use
  // RecordingBase directly.
  for (std::string& call : base.calls) {
    if (call.rfind("set_date_text ", 0) == 0) {
      EXPECT_TRUE(std::regex_match(call, std::regex("set_date_text \\d\\d-\\d\\d-\\d\\d"))) << call;
      call = "set_date_text";
    } else if (call.rfind("set_time_text ", 0) == 0) {
      EXPECT_TRUE(std::regex_match(call, std::regex("set_time_text \\d\\d:\\d\\d:\\d\\d"))) << call;
      call = "set_time_text";
    }
  }
  return base.calls;
}

// The date and time calls stand here without values because compose() has removed them.
const std::vector<std::string> kHeaderCalls = {"set_from_name Jane Sysop",
                                               "set_orig_address 1:10/20.3",
                                               "set_to_name John Hub",
                                               "set_dest_address 1:10/40.0",
                                               "set_subject Hello",
                                               "set_date_text",
                                               "set_time_text",
                                               "set_local 1"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Attach and request are header attributes and must still reach the writer when the FLAGS line is
// left out, so the test sets both while it turns kill_file_sent off.
TEST(MessageComposerTest, NetmailWithoutKfsHasNoFlagsLine) {
  OutgoingMessage m = netmail_message();
  m.kill_file_sent = false;
  m.file_attach = true;
  m.file_request = true;
  std::vector<std::string> calls = compose(m);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "write_kludge_line " + kSohText + "FLAGS KFS"),
            0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "set_file_attach 1"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "set_file_request 1"), calls.end());
}

TEST(MessageComposerTest, EchoHasLocalOnlyAndTheOriginLast) {
  // The whole list is compared, so the order counts as well: the mail kind before the message is
  // started, the MSGID before the header fields, the configured text with its empty line kept,
  // then the tear line and the origin, and the save last.
  std::vector<std::string> expected = joined({
      {"set_mail_kind 1", "start_new_message",
       "write_kludge_line " + kSohText + "MSGID: 1:10/20.3 0123abcd"},
      kHeaderCalls,
      {"write_text_line first", "write_text_line ", "write_text_line third",
       "write_text_line --- Quelp 1.04", "write_text_line  * Origin: My BBS (1:10/20.3)",
       "save_message"},
  });
  EXPECT_EQ(compose(echo_message()), expected);
}

TEST(MessageComposerTest, OptionalControlLinesFollowTheMsgid) {
  OutgoingMessage m = echo_message();
  m.tzutc = true;
  m.chrs = "CP437 2";
  m.pid = true;
  std::vector<std::string> calls = compose(m);
  ASSERT_GE(calls.size(), 6u);
  // Index 2, because set_mail_kind and start_new_message come first.
  EXPECT_EQ(calls[2], "write_kludge_line " + kSohText + "MSGID: 1:10/20.3 0123abcd");
  // The offset is that of the machine running the test, so just its form is checked here; the next
  // test gives the offset itself and checks the digits.
  EXPECT_TRUE(std::regex_match(calls[3], std::regex("write_kludge_line \x01TZUTC: -?\\d{4}")))
      << calls[3];
  EXPECT_EQ(calls[4], "write_kludge_line " + kSohText + "CHRS: CP437 2");
  EXPECT_EQ(calls[5], "write_kludge_line " + kSohText + "PID: Quelp 1.04");
  // The header fields start straight after the last control line, so nothing else has slipped in
  // between.
  EXPECT_EQ(calls[6], kHeaderCalls[0]);
}

TEST(MessageComposerTest, TzutcIsTheOffsetAsFtnSoftwareWritesIt) {
  OutgoingMessage m = echo_message();
  m.tzutc = true;
  // The offset in minutes is written as hours and minutes of two digits each, with a sign only
  // when it is negative: 330 is 5 hours 30 and gives "0530", -570 gives "-0930", and 60 gives
  // "0100" without a plus.
  const std::pair<int32_t, std::string> cases[] = {
      {0, "0000"}, {60, "0100"}, {-300, "-0500"}, {330, "0530"}, {-570, "-0930"}, {840, "1400"},
  };
  for (const auto& [minutes, text] : cases) {
    EXPECT_EQ(optional_control_lines(m, minutes),
              std::vector<std::string>{kSohText + "TZUTC: " + text})
        << minutes;
  }
  // Without the tzutc switch the offset of 60 is ignored and no line comes out.
  EXPECT_TRUE(optional_control_lines(echo_message(), 60).empty());
}

// The marker stands in the first text line, so "second place" lines such as "third" are dropped
// with it. The tear line and the origin do not belong to the configured text and are still
// written.
TEST(MessageComposerTest, EndMarkerFirstGivesNoTextLines) {
  OutgoingMessage m = echo_message();
  m.text_lines[0] = std::string(kEndOfText);
  std::vector<std::string> calls = compose(m);
  std::vector<std::string> lines;
  for (const std::string& c : calls) {
    // The prefix picks both write_kludge_line and write_text_line, so the MSGID is in the expected
    // list too.
    if (c.rfind("write_", 0) == 0) lines.push_back(c);
  }
  EXPECT_EQ(lines,
            (std::vector<std::string>{"write_kludge_line " + kSohText + "MSGID: 1:10/20.3 0123abcd",
                                      "write_text_line --- Quelp 1.04",
                                      "write_text_line  * Origin: My BBS (1:10/20.3)"}));
}

TEST(MessageComposerTest, SaveResultIsGivenBack) {
  // The check is inside compose(), which expects saved to equal the 101 handed in and no failure
  // to be returned.
  compose(echo_message(), 101);
}

// The clock ticks over midnight between two readings: date and time must come from the
// same one, or the message is dated almost a day early.
TEST(MessageComposerTest, DateAndTimeComeFromOneClockReading) {
  // Date from the first reading and time from a second one would give 12-31-24 with 00:00:00,
  // almost a day before the real moment.
  const std::vector<ClockReading> readings = {{2024, 12, 31, 23, 59, 58, 2},
                                              {2025, 1, 1, 0, 0, 0, 3}};
  size_t taken = 0;
  // Further calls would keep getting the last reading instead of running past the vector, and
  // taken counts them for the check at the end. The lambda refers to locals of this test, so the
  // hook has to be cleared before they go away.
  platform_faults().clock = [&] { return readings[std::min(taken++, readings.size() - 1)]; };
  // RecordingBase is used directly, since compose() would blank the very texts compared here.
  RecordingBase base;
  uint16_t saved = 0;
  EXPECT_FALSE(compose_and_save(base, echo_message(), saved).has_value());
  platform_faults().clock = nullptr;
  std::vector<std::string> texts;
  for (const std::string& call : base.calls) {
    if (call.rfind("set_date_text ", 0) == 0 || call.rfind("set_time_text ", 0) == 0) {
      texts.push_back(call);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"set_date_text 12-31-24", "set_time_text 23:59:58"}));
  EXPECT_EQ(taken, 1u);
}

// The text lines the base received between the configured text and the tear line.
std::vector<std::string> include_lines(const std::vector<std::string>& calls) {
  // The bounds are the last configured line of the sample message, "third", and its tear line; the
  // start itself is skipped. A sample message with other text needs other bounds here.
  std::vector<std::string> lines;
  auto at = std::find(calls.begin(), calls.end(), "write_text_line third");
  EXPECT_NE(at, calls.end());
  for (++at; at != calls.end() && *at != "write_text_line --- Quelp 1.04"; ++at) {
    lines.push_back(*at);
  }
  return lines;
}

TEST(MessageComposerTest, IncludeFileLineEnds) {
  struct Case {
    const char* name;
    std::string contents;
  };
  // All cases must give the same three lines, so neither CR LF nor a final line end may add an
  // empty one, and "four" after character 26 must not appear. The last literal is split after \x1a
  // because the f of "four" would otherwise be read as a hex digit of the escape.
  const Case cases[] = {
      {"LF", "one\ntwo\nthree\n"},
      {"CR LF", "one\r\ntwo\r\nthree\r\n"},
      {"CR", "one\rtwo\rthree\r"},
      {"no final line end", "one\ntwo\nthree"},
      {"character 26 ends the file",
       "one\r\ntwo\r\nthree\r\n\x1a"
       "four\r\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("notice.txt"), c.contents);
    OutgoingMessage m = echo_message();
    m.include_file = dir.file("notice.txt");
    EXPECT_EQ(include_lines(compose(m)),
              (std::vector<std::string>{"write_text_line one", "write_text_line two",
                                        "write_text_line three"}));
  }
}

// Of the 300 characters the last 45 are dropped, not carried over into a line of their own: the
// line after the 255 is already "next".
TEST(MessageComposerTest, IncludeFileLongLineKeeps255Characters) {
  TempDir dir;
  write_file(dir.file("long.txt"), std::string(300, 'x') + "\nnext\n");
  OutgoingMessage m = echo_message();
  m.include_file = dir.file("long.txt");
  EXPECT_EQ(include_lines(compose(m)),
            (std::vector<std::string>{"write_text_line " + std::string(255, 'x'),
                                      "write_text_line next"}));
}

TEST(MessageComposerTest, IncludeFileFoundWithoutRegardToCase) {
  TempDir dir;
  write_file(dir.file("notice.txt"), "one\n");
  OutgoingMessage m = echo_message();
  m.include_file = dir.path() + "/NOTICE.TXT";
  EXPECT_EQ(include_lines(compose(m)), (std::vector<std::string>{"write_text_line one"}));
}

TEST(MessageComposerTest, MissingIncludeFileWarnsAndTheMessageIsStillSaved) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("adir"));
  // A wildcard pattern that matches a file is no name of one.
  write_file(dir.file("notice.txt"), "one\n");
  // Both patterns would match notice.txt if they were expanded; they have to be taken as plain
  // names, which do not exist.
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{dir.file("absent.txt"), "not found"},
               {dir.file("adir"), "is a directory"},
               {dir.file("*.txt"), "not found"},
               {dir.file("notice.tx?"), "not found"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    OutgoingMessage m = echo_message();
    m.include_file = c.path;
    // The capture starts before composing and is made anew for each path, so the output compared
    // holds the two lines of this case and nothing from the one before.
    testing::ConsoleCapture capture;
    std::vector<std::string> calls = compose(m);
    // The warning as it always was, then the detail line naming the file and the reason.
    EXPECT_EQ(capture.finish().output, "Include file doesn't exist\n  area " + m.area +
                                           ": include file " + c.path + ": " + c.reason + "\n");
    // Nothing stands between the configured text and the tear line, and the run still reaches the
    // save.
    EXPECT_TRUE(include_lines(calls).empty());
    EXPECT_EQ(calls.back(), "save_message");
  }
}

// An include file that is found but cannot be read: the failure goes up, and the
// message is not saved.
TEST(MessageComposerTest, IncludeFileThatCannotBeReadGivesTheFailure) {
  TempDir dir;
  write_file(dir.file("notice.txt"), "one\n");
  OutgoingMessage m = echo_message();
  m.include_file = dir.file("notice.txt");
  // The fault is tied to the path behind the descriptor, so reads of other files go on as usual; 0
  // means no fault. The include file itself exists and opens, which sets this case apart from the
  // missing one above.
  platform_faults().read = [](int fd) -> uint16_t {
    return testing::descriptor_path(fd).ends_with("/notice.txt") ? kDosAccessDenied : 0;
  };
  // compose() cannot serve here, as it expects that no failure is returned.
  RecordingBase base;
  uint16_t saved = 0;
  std::optional<IoFailure> failure = compose_and_save(base, m, saved);
  // Cleared before the first ASSERT, which leaves the test at once when it fails and would
  // otherwise keep the fault set for the tests that follow.
  platform_faults().read = nullptr;
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, kDosAccessDenied);
  EXPECT_EQ(failure->what, "reading include file");
  // The failure names the path as the message has it, so the error line can show what was
  // configured.
  EXPECT_EQ(failure->path, m.include_file);
  EXPECT_EQ(std::find(base.calls.begin(), base.calls.end(), "save_message"), base.calls.end())
      << "the message is not saved";
}

}  // namespace
}  // namespace quelp
