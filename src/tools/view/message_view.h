// A message as the --list and --read tools show it: its header fields and text lines
// taken from a base through the MessageBase reading operations, converted from the
// base's code page for display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/message_base.h"
#include "support/fido_address.h"

namespace quelp {

// One line of the body as stored, up to its CR.
struct ViewLine {
  std::string text;      // as read, a control line with its leading ^A (character 1)
  bool control = false;  // a control line, or a SEEN-BY line of the tossers
};

struct MessageView {
  uint32_t number = 0;
  std::string from;
  FidoAddress from_address;
  std::string to;
  FidoAddress to_address;
  std::string subject;
  std::string date;                     // MM-DD-YY as the base gives it
  std::string time;                     // HH:MM, zero-padded
  std::vector<std::string> attributes;  // short flags: Pvt Loc K/s Snt Cra Att Frq Rcv Del
  bool deleted = false;
  uint32_t reply_to = 0;
  uint32_t first_reply = 0;
  uint32_t next_reply = 0;
  std::vector<ViewLine> lines;
  std::string charset;  // the character set the stored text was converted from
};

// Takes the current message of the base: read_message_header, then the header fields,
// and the text lines as stored, each whole (all of them, or with whole_text false only
// the control lines at the start, enough to find a CHRS line). Nothing in the base is
// changed.
MessageView load_message_view(MessageBase& base, bool whole_text);

// The character set of the message's text: its CHRS (or CHARSET) control line when it
// names a known set, else default_charset.
std::string message_charset(const MessageView& view, const std::string& default_charset);

// Converts names, subject, date, time and text from the message's character set to `to`
// ("?" for what does not convert) and records the set in view.charset. With
// for_terminal, the control characters (C0 but tab, DEL, C1) become "?" too, whatever the
// terminal's set, so text from a base cannot steer the terminal; the ^A of control lines
// is shown as "^A", and left off the PATH lines (SEEN-BY lines have none).
void convert_message_view(MessageView& view, const std::string& default_charset,
                          const std::string& to, bool for_terminal);

}  // namespace quelp
