// Loading and converting a message for display.
#include "tools/view/message_view.h"

#include "support/charset.h"
#include "support/date_time.h"
#include "support/text_format.h"

namespace quelp {

namespace {

std::vector<std::string> attribute_flags(MessageBase& base) {
  struct Flag {
    const char* text;
    bool (MessageBase::*test)();
  };
  static constexpr Flag kFlags[] = {
      {"Pvt", &MessageBase::is_private},      {"Loc", &MessageBase::is_local},
      {"K/s", &MessageBase::is_kill_sent},    {"Snt", &MessageBase::is_sent},
      {"Cra", &MessageBase::is_crash},        {"Att", &MessageBase::is_file_attach},
      {"Frq", &MessageBase::is_file_request}, {"Rcv", &MessageBase::is_received},
      {"Del", &MessageBase::is_deleted},
  };
  std::vector<std::string> flags;
  for (const Flag& flag : kFlags) {
    if ((base.*flag.test)()) flags.emplace_back(flag.text);
  }
  return flags;
}

// The text begins with word (in capitals), in any case.
bool begins_with(std::string_view text, std::string_view word) {
  return upper_case(text.substr(0, word.size())) == word;
}

// The value of a control line "^ANAME: value" (or "^ANAME value"), or empty.
std::string control_value(const std::string& line, std::string_view name) {
  if (line.size() < name.size() + 2 || line[0] != kSoh) return "";
  if (!begins_with(std::string_view(line).substr(1), name)) return "";
  size_t at = name.size() + 1;
  if (line[at] == ':') ++at;
  if (at < line.size() && line[at] != ' ') return "";
  return line.substr(at);
}

// A SEEN-BY line: a plain line of the body, written in capitals by every tosser.
bool is_seen_by_line(std::string_view text) {
  return text.starts_with("SEEN-BY:");
}

// The tossers' trail of a message: its SEEN-BY lines and its ^APATH lines (a SEEN-BY
// given as a control line counts too).
bool is_trail_line(std::string_view text) {
  if (is_seen_by_line(text)) return true;
  if (text.empty() || text[0] != kSoh) return false;
  text.remove_prefix(1);
  return begins_with(text, "PATH:") || begins_with(text, "SEEN-BY:");
}

// UTF-8 text with its control characters replaced by "?": the C0 controls but tab, DEL
// and the C1 controls (U+0080..U+009F, C2 80..C2 9F). Taken on the characters, before
// they are given the terminal's set, so that no locale lets one through: in the ISO 8859
// sets the C1 controls are the bytes 0x80..0x9F, which the DOS and Windows code pages
// use for letters (0x8D is a Cyrillic capital in CP866) that stay as they are.
std::string without_controls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) {
      out.push_back('?');
    } else if (c == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      out.push_back('?');
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// A *.MSG echo message carries no zone in its header (the base answers its default
// zone); the MSGID line names the sender's full address, taken when net and node agree.
// With an INTL line the zones are the message's own and agree with the MSGID anyway.
void complete_from_address(MessageView& view) {
  for (const ViewLine& line : view.lines) {
    const std::string value = control_value(line.text, "MSGID");
    if (value.empty()) continue;
    const size_t start = value.find_first_not_of(' ');
    if (start == std::string::npos) return;
    FidoAddress address;
    const std::string word = value.substr(start, value.find(' ', start) - start);
    if (word.find(':') == std::string::npos || !parse_address(word, view.from_address, address)) {
      return;
    }
    if (address.net == view.from_address.net && address.node == view.from_address.node) {
      // Without zones in the message both ends were given the same default zone; a
      // message without INTL stays within its zone, so the recipient's is the sender's.
      if (view.to_address.zone == view.from_address.zone) view.to_address.zone = address.zone;
      view.from_address.zone = address.zone;
      view.from_address.point = address.point;
    }
    return;
  }
}

}  // namespace

MessageView load_message_view(MessageBase& base, bool whole_text) {
  MessageView view;
  base.read_message_header();
  view.number = base.get_position();
  view.from = base.get_from_name();
  view.from_address = base.get_orig_address();
  view.to = base.get_to_name();
  view.to_address = base.get_dest_address();
  view.subject = base.get_subject();
  view.date = base.get_date_text();
  view.time = zero_padded_time(base.get_time_text());
  view.attributes = attribute_flags(base);
  view.deleted = base.is_deleted();
  view.reply_to = base.get_reply_to();
  view.first_reply = base.get_first_reply();
  view.next_reply = base.get_next_reply();
  base.rewind_text();
  while (!base.is_end_of_text()) {
    ViewLine line;
    line.text = base.read_stored_line();
    line.control = (!line.text.empty() && line.text[0] == kSoh) || is_seen_by_line(line.text);
    if (!whole_text && !line.control) break;
    // The reader gives an empty last piece when it finds the text ended.
    if (base.is_end_of_text() && line.text.empty()) break;
    view.lines.push_back(std::move(line));
  }
  complete_from_address(view);
  return view;
}

std::string message_charset(const MessageView& view, const std::string& default_charset) {
  for (const ViewLine& line : view.lines) {
    if (!line.control) continue;
    for (std::string_view name : {"CHRS", "CHARSET"}) {
      const std::string value = control_value(line.text, name);
      if (value.empty()) continue;
      const std::string charset = chrs_charset(value);
      if (!charset.empty()) return charset;
    }
  }
  return default_charset;
}

void convert_message_view(MessageView& view, const std::string& default_charset,
                          const std::string& to, bool for_terminal) {
  view.charset = message_charset(view, default_charset);
  auto convert = [&](std::string& text) {
    if (!for_terminal) {
      text = convert_text(view.charset, to, text).text;
      return;
    }
    // Through UTF-8, where the controls are told by their characters; a terminal set
    // the C library cannot convert to is given the UTF-8 text unchanged.
    const std::string safe = without_controls(convert_text(view.charset, "UTF-8", text).text);
    text = convert_text("UTF-8", to, safe).text;
  };
  convert(view.from);
  convert(view.to);
  convert(view.subject);
  // The date and time of a *.MSG header are pieces of its date field, as stored.
  convert(view.date);
  convert(view.time);
  for (ViewLine& line : view.lines) {
    const bool soh = !line.text.empty() && line.text[0] == kSoh;
    // On a terminal the SEEN-BY and PATH lines read as the tossers print them, bare.
    const bool bare = for_terminal && is_trail_line(line.text);
    std::string text = line.text.substr(soh ? 1 : 0);
    convert(text);
    line.text.clear();
    if (soh && !bare) line.text += for_terminal ? "^A" : std::string(1, kSoh);
    line.text += text;
  }
}

}  // namespace quelp
