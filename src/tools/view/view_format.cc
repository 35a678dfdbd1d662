// Formatting messages as text lines and as JSON.
#include "tools/view/view_format.h"

#include <cstdio>

#if QUELP_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace quelp {

namespace {

constexpr size_t kNameColumn = 20;
constexpr size_t kFlagsColumn = 12;
// The width --read wraps the text at for a terminal.
constexpr size_t kTextWidth = 79;

// Characters of UTF-8 text (bytes that do not continue a character).
size_t character_count(std::string_view text) {
  size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The byte length of the first `count` characters of UTF-8 text.
size_t character_bytes(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (seen++ == count) break;
  }
  return at;
}

// A line longer than width characters in pieces of at most width: broken after the
// last blank within the width (the next piece starts behind it), or cut at the width
// where there is none.
void add_wrapped(std::vector<std::string>& lines, std::string_view line, size_t width) {
  while (character_count(line) > width) {
    const size_t cut = character_bytes(line, width);
    const size_t blank = line.substr(0, cut).rfind(' ');
    const size_t end = blank == std::string_view::npos ? cut : blank + 1;
    lines.emplace_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  lines.emplace_back(line);
}

std::string padded(std::string_view text, size_t width) {
  std::string out(text);
  const size_t count = character_count(text);
  if (count < width) out.append(width - count, ' ');
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string right_aligned(uint32_t number, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*u", width, static_cast<unsigned>(number));
  return text;
}

std::string with_address(const std::string& name, const FidoAddress& address) {
  return address.is_empty() ? name : name + ", " + format_address(address);
}

std::string links_text(const MessageView& view) {
  std::string text;
  auto add = [&text](const char* what, uint32_t number) {
    if (number == 0) return;
    if (!text.empty()) text += ", ";
    text += std::string(what) + " #" + std::to_string(number);
  };
  add("reply to", view.reply_to);
  add("first reply", view.first_reply);
  add("next reply", view.next_reply);
  return text.empty() ? "none" : text;
}

}  // namespace

std::string list_heading() {
  return "    #  Date     Time   " + padded("From", kNameColumn) + "  " +
         padded("To", kNameColumn) + "  " + padded("Flags", kFlagsColumn) + "  Subject";
}

std::string list_line(const MessageView& view) {
  return right_aligned(view.number, 5) + "  " + padded(view.date, 8) + " " + padded(view.time, 5) +
         "  " + padded(view.from, kNameColumn) + "  " + padded(view.to, kNameColumn) + "  " +
         padded(joined(view.attributes), kFlagsColumn) + "  " + view.subject;
}

std::string list_count(int shown, int hidden_deleted) {
  std::string text = std::to_string(shown) + (shown == 1 ? " message" : " messages");
  if (hidden_deleted > 0) {
    text += " (" + std::to_string(hidden_deleted) + " deleted not shown; --all shows " +
            (hidden_deleted == 1 ? "it)" : "them)");
  }
  return text;
}

std::vector<std::string> read_lines(const MessageView& view, bool show_control) {
  std::vector<std::string> lines = {
      "Message: " + std::to_string(view.number),
      "From:    " + with_address(view.from, view.from_address),
      "To:      " + with_address(view.to, view.to_address),
      "Subject: " + view.subject,
      "Date:    " + view.date + " " + view.time,
      "Flags:   " + (view.attributes.empty() ? std::string("none") : joined(view.attributes)),
      "Links:   " + links_text(view),
      "",
  };
  for (const ViewLine& line : view.lines) {
    if (line.control && !show_control) continue;
    add_wrapped(lines, line.text, kTextWidth);
  }
  return lines;
}

// The library escapes the C0 controls but writes DEL and the C1 controls (U+0080..U+009F)
// as they are, for a script to pass on to a terminal; they become \u007f, \u0080... here.
// Both can only stand inside a string of the dumped text, which is well-formed UTF-8.
std::string with_controls_escaped(const std::string& dumped) {
  std::string out;
  out.reserve(dumped.size());
  for (size_t i = 0; i < dumped.size(); ++i) {
    const auto c = static_cast<unsigned char>(dumped[i]);
    unsigned code = 0;
    if (c == 0x7F) {
      code = c;
    } else if (c == 0xC2 && i + 1 < dumped.size() &&
               static_cast<unsigned char>(dumped[i + 1]) <= 0x9F) {
      code = static_cast<unsigned char>(dumped[++i]);
    } else {
      out.push_back(dumped[i]);
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
  }
  return out;
}

#if QUELP_HAVE_JSON

bool json_available() {
  return true;
}

std::string message_json(const MessageView& view, bool with_text, bool show_control) {
  nlohmann::ordered_json object;
  object["number"] = view.number;
  object["date"] = view.date;
  object["time"] = view.time;
  object["from"] = view.from;
  object["from_address"] = format_address(view.from_address);
  object["to"] = view.to;
  object["to_address"] = format_address(view.to_address);
  object["subject"] = view.subject;
  object["attributes"] = view.attributes;
  object["deleted"] = view.deleted;
  object["reply_to"] = view.reply_to;
  object["first_reply"] = view.first_reply;
  object["next_reply"] = view.next_reply;
  object["charset"] = view.charset;
  if (with_text) {
    nlohmann::ordered_json text = nlohmann::ordered_json::array();
    for (const ViewLine& line : view.lines) {
      if (line.control && !show_control) continue;
      text.push_back(line.text);
    }
    object["text"] = std::move(text);
  }
  // The text is UTF-8 after conversion; anything else would be replaced, never thrown.
  return with_controls_escaped(
      object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

#else

bool json_available() {
  return false;
}

std::string message_json(const MessageView&, bool, bool) {
  return "";
}

#endif

}  // namespace quelp
