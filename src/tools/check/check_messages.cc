// The check of the [MESSAGE-n] sections.
#include "bases/base_kind.h"
#include "bases/base_readiness.h"
#include "compose/include_file.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "config/send_day_explainer.h"
#include "config/simple_address.h"
#include "run/console_lines.h"
#include "run/fatal.h"
#include "run/poster.h"
#include "support/fido_address.h"
#include "support/platform.h"
#include "support/text_file.h"
#include "support/text_format.h"
#include "tools/check/config_check.h"
#include "tools/create/base_create.h"

namespace quelp {

namespace {

// An address the strict form does not read is a warning; for the recipient of a netmail,
// which the address alone routes, an error.
void check_address(CheckContext& context, const std::map<std::string, int>& read,
                   const std::string& key, const std::string& value, bool routes_netmail) {
  const auto at = read.find(key);
  // A key the run does not read gets no finding here; check_message tells what a missing address
  // means.
  if (at == read.end()) return;
  const FidoAddress seen = parse_simple_address(value);
  FidoAddress written;
  // The value is read twice, once in the simple way the run uses and once strictly. It is in order
  // only when the strict reading succeeds and both give the same address.
  if (read_full_address(value, written) && written == seen) return;
  if (routes_netmail) {
    context.findings.error(at->second, key + " " + value +
                                           " is no address (zone:net/node[.point][@domain]): a "
                                           "run addresses the netmail to " +
                                           format_address(seen));
    return;
  }
  context.findings.warning(at->second, key + " " + value + " is read as " + format_address(seen) +
                                           ": write zone:net/node or zone:net/node.point");
}

// Decides how grave each oddity of the date rule is by one question: can the message still become
// due? If it can, oddities are warnings; if not, the cause is an error.
void check_send_date(CheckContext& context, const std::map<std::string, int>& read, int header_line,
                     const std::string& send_date) {
  CheckFindings& findings = context.findings;
  const auto at = read.find("SENDDATE");
  if (at == read.end()) {
    findings.error(header_line, "no SENDDATE: the message is never due");
    return;
  }
  const int line = at->second;
  // Empty when the rule can match some day; otherwise the words that say why it cannot.
  const std::string never = never_due_reason(send_date);
  // A day or month in one digit shifts the columns: its other findings follow from that.
  const std::string padded = two_digit_date(send_date);
  // Not empty only when a day or month was written in one digit; it then holds the date with two
  // digits, for the advice in the finding.
  if (!padded.empty()) {
    if (never.empty()) {
      findings.warning(line, "SENDDATE " + send_date + ": " + two_digit_reason(padded) +
                                 "; as written the rule matches other days");
    } else {
      findings.error(line, "SENDDATE " + send_date + " can never be due: " + never);
    }
    return;
  }
  // Set when an unknown day name was already reported as an error, so that the general "can never
  // be due" below does not tell the same cause again.
  bool unknown_errors = false;
  for (const std::string& name : unknown_day_names(send_date)) {
    std::string inside;
    // The known names stand in one string, three letters and a separator each, hence the step of
    // 4. The bound of i + 3 lets the last name in, which has no separator after it. A word such as
    // WENDAY contains WEN and gets the milder warning.
    for (size_t i = 0; i + 3 <= kKnownDayNames.size(); i += 4) {
      if (name.find(kKnownDayNames.substr(i, 3)) != std::string::npos) {
        inside = kKnownDayNames.substr(i, 3);
        break;
      }
    }
    if (!inside.empty()) {
      findings.warning(
          line, "SENDDATE: " + name + " is no day name, but the rule finds " + inside + " in it");
    } else {
      // The rule passes over a word it does not know: that costs the message nothing
      // while another name makes it due, and is why it is never due otherwise.
      const std::string finding = "SENDDATE: unknown day name " + name + " (the rule knows " +
                                  std::string(kKnownDayNames) + ")" +
                                  (name == "WED" ? "; Wednesday is spelled WEN" : "");
      if (never.empty()) {
        findings.warning(line, finding + "; the run ignores it");
      } else {
        unknown_errors = true;
        findings.error(line, finding);
      }
    }
  }
  // The error is left out only if the reason is that no day is named and an unknown name has
  // already been reported as the error. Any other reason, such as an impossible date, is still
  // told.
  if (!never.empty() && !(unknown_errors && never.starts_with("it names no day"))) {
    findings.error(line, "SENDDATE " + send_date + " can never be due: " + never);
  }
  // The day stands in columns 0 and 1 and the month in 3 and 4: "24-12" gives "24" and "12". A
  // rule too short for a part gives an empty one, which is passed over; the size test also keeps
  // substr from throwing.
  for (const auto& [start, what] : {std::pair<size_t, const char*>{0, "day"}, {3, "month"}}) {
    const std::string part = send_date.size() > start ? send_date.substr(start, 2) : "";
    bool ok = false;
    text_to_number(part, ok);
    // A rule that is never due has its error already, so this warning is kept for rules that can
    // still match.
    if (!part.empty() && !ok && never.empty()) {
      findings.warning(line, std::string("SENDDATE ") + what + " \"" + part +
                                 "\" is no number: the rule takes it as 00 (any " + what + ")");
    }
  }
}

// An include file that begins with a byte order mark, noted at the first INCLUDE line
// that names it.
void note_include_byte_order_mark(CheckContext& context, const std::string& path, int line) {
  // Several messages may include the same file; its mark is noted once, at the first of them.
  if (context.byte_order_marks_noted.count(path) != 0) return;
  TextFile file;
  if (file.open(path) != 0) return;
  (void)file.at_end();  // the first read, which finds the mark
  const bool mark = file.skipped_byte_order_mark();
  (void)file.close();
  if (!mark) return;
  context.byte_order_marks_noted.insert(path);
  context.findings.note(line, "INCLUDE " + path + kByteOrderMarkNote);
}

// Goes from the outside in and stops at the first fault: is the area known, does it accept
// messages, is its base ready? The later questions make sense only when the earlier ones are
// answered, since the base's place comes from the area found.
void check_area(CheckContext& context, const std::map<std::string, int>& read, int header_line,
                const OutgoingMessage& message) {
  const auto at = read.find("AREA");
  const int line = at == read.end() ? header_line : at->second;
  if (message.area_missing) {
    if (message.area.empty()) {
      context.findings.error(line, "no AREA: when due, a run prints " + quoted_line(kNoAreaLine));
    } else {
      context.findings.error(line, "AREA \"" + message.area + "\" is not in the area list " +
                                       disk_path(context.areas.source->file()) +
                                       ": when due, a run prints " +
                                       quoted_line(area_not_found_line(message.area)));
    }
    return;
  }
  // The area exists but is refused; the finding also names the place where it is defined, because
  // the cause lies there and not in this section.
  if (message.refusal != AreaRefusal::kNone) {
    context.findings.error(line, "AREA \"" + message.area + "\" is " +
                                     std::string(area_refusal_text(message.refusal)) + " (" +
                                     place_text(message.area_defined_at) +
                                     "): when due, a run prints " +
                                     quoted_line(area_refused_line(message.area, message.refusal)));
    return;
  }
  const BaseReadiness base = look_at_base(base_location(message));
  if (base.problem) {
    // The hint to create the base is for one that is not there. A base that exists but has a
    // problem gets the problem's words alone.
    const std::string hint = base.exists ? "" : create_hint(message, context.path);
    context.findings.error(line, "area " + message.area + ": " + base_text(base_location(message)) +
                                     ": " + base.problem->words +
                                     (hint.empty() ? "" : " (" + hint + ")"));
  }
}

// A subject wider than the base's field: the base keeps its first bytes.
void check_subject(CheckContext& context, const std::map<std::string, int>& read,
                   const OutgoingMessage& message) {
  const auto at = read.find("SUBJECT");
  // The width depends on the kind of base, which is not known without an area.
  if (at == read.end() || message.area_missing) return;
  const size_t kept = kept_subject_length(message.kind);
  if (message.subject.size() <= kept) return;
  context.findings.warning(at->second,
                           "SUBJECT of " + std::to_string(message.subject.size()) +
                               " characters: " + std::string(base_kind_phrase(message.kind)) +
                               " keeps the first " + std::to_string(kept));
}

// The run's preparation of the message, which reads the area list for an echo area (and
// for a section that is not there, whose AREA is empty): false, with the error told once,
// when the area list cannot be read and the run would stop there.
bool prepare_as_run(CheckContext& context, const MessageDefinition& definition,
                    OutgoingMessage& message) {
  if (!context.areas.source) return false;  // AREAS is at fault: told by check_areas
  std::optional<IoFailure> failure =
      prepare_outgoing_message(context.settings, definition, *context.areas.source, message);
  if (!failure) return true;
  // With AREAS set, a failure here comes from the source that check_areas has loaded and reported,
  // so this only records it. Without AREAS the list is the file at area_list_line, and the error
  // is told below for the first message that meets it.
  if (!context.area_list_failed && !context.settings.areas.empty()) {
    // The source's own fault is told by check_areas at its file and line.
    context.area_list_failed = true;
    return false;
  }
  if (!context.area_list_failed) {
    context.findings.error(context.area_list_line, "the area list " +
                                                       disk_path(context.settings.area_list_file) +
                                                       " cannot be read; a run stops with \"" +
                                                       fatal_line(*failure) + "\"");
  }
  // The flag lasts over all messages: later ones still return false but do not repeat the error.
  context.area_list_failed = true;
  return false;
}

// Checks one section in the order the findings build on each other: the definition as the run
// reads it, its key lines, the date, then the message prepared against the area list. `read` tells
// which keys the run reaches and at what line; a finding about a key that is absent points at the
// header.
void check_message(CheckContext& context, int number) {
  CheckFindings& findings = context.findings;
  const std::string name = "MESSAGE-" + std::to_string(number);
  int header = -1;
  const size_t start = context.config.section_start(name, &header);
  MessageDefinition definition;
  read_message_definition(context.config, static_cast<uint8_t>(number), definition,
                          &context.settings);
  if (header < 0) {
    findings.warning(context.count_line,
                     "NUMMSGS is " + std::to_string(context.message_count) + " but there is no [" +
                         name +
                         "] section: the run reads default values for it (no SENDDATE: never "
                         "due)");
    // A missing section is still prepared, because the run does so too and may fail on the area
    // list there. The message itself is not used.
    OutgoingMessage message;
    (void)prepare_as_run(context, definition, message);
    return;
  }
  const int header_line = line_number_of(context, static_cast<size_t>(header));
  // The code page is passed on only when the run converts this message, so that text lines are
  // measured in the form they are stored in.
  const std::map<std::string, int> read =
      check_section_keys(context, start, context.config.section_end(start), SectionKind::kMessage,
                         definition.converted ? definition.code_page : std::string());
  check_send_date(context, read, header_line, definition.send_date);
  // Judged by the area's name alone, so it is known even when the preparation below fails.
  const bool netmail = definition.area.find("NETMAIL") != std::string::npos;
  OutgoingMessage message;
  const bool prepared = prepare_as_run(context, definition, message);
  // address_from_area can be relied on only after a successful preparation. Otherwise the missing
  // key gets the warning below, not the note.
  if (read.count("SENDERADDRESS") == 0 && prepared && message.address_from_area) {
    findings.note(header_line, "no SENDERADDRESS: the run sends from the area's own address " +
                                   message.sender_address + " (" +
                                   place_text(message.area_defined_at) + ")");
  } else if (read.count("SENDERADDRESS") == 0) {
    findings.warning(header_line,
                     "no SENDERADDRESS: the run writes 0:0/0 and a MSGID without "
                     "an address");
  }
  if (netmail && read.count("RECADDRESS") == 0) {
    findings.warning(header_line, "netmail without RECADDRESS: the run addresses it to 0:0/0");
  }
  check_address(context, read, "SENDERADDRESS", definition.sender_address, false);
  // For netmail a recipient that cannot be read strictly is an error, since the address is what
  // routes the message; for echo areas it stays a warning.
  check_address(context, read, "RECADDRESS", definition.recipient_address, netmail);
  if (!netmail && read.count("FLAGS") != 0) {
    findings.warning(read.at("FLAGS"), "FLAGS are for netmail only: ignored in an echo area");
  }
  if (read.count("ORIGIN") != 0 && definition.origin.size() > kOriginTextLength) {
    findings.warning(read.at("ORIGIN"), "ORIGIN of " + std::to_string(definition.origin.size()) +
                                            " characters: the run keeps the first " +
                                            std::to_string(kOriginTextLength));
  }
  if (!definition.include_file.empty()) {
    const std::optional<IncludeProblem> problem =
        include_file_problem(definition.include_file, true);
    // The key may be missing from `read` although the definition has an include file; at() would
    // throw then, so the header's line stands in.
    const int line = read.count("INCLUDE") != 0 ? read.at("INCLUDE") : header_line;
    // `found` separates two outcomes: a file that is there but cannot be used stops the run and is
    // an error; one that is not there costs only the included text and is a warning.
    if (problem && problem->found) {
      findings.error(line, "INCLUDE " + definition.include_file + ": " + problem->words +
                               "; a run stops with a fatal error opening it");
    } else if (problem) {
      findings.warning(line, "INCLUDE " + definition.include_file + ": " + problem->words +
                                 "; a run prints " + quoted_line(kIncludeMissingLine) +
                                 " and posts the message without it");
    } else {
      note_include_byte_order_mark(context, definition.include_file, line);
    }
  }
  // Without a prepared message neither the area nor the kind of base is known, and both checks
  // below need them.
  if (!prepared) return;
  check_area(context, read, header_line, message);
  check_subject(context, read, message);
}

// Sections numbered above NUMMSGS are never read.
void check_sections_beyond(CheckContext& context) {
  // This is the count check_message_count settled on: for "3 " it is 3, so sections 1 to 3 are not
  // called superfluous although the run reads 0.
  const int count = context.message_count;
  for (const ConfigLine& line : context.lines) {
    // Leading blanks are not stripped, so an indented header is passed over here; check_headers
    // reports it.
    const std::string text = upper_case(line.text);
    if (!text.starts_with("[MESSAGE-")) continue;
    const size_t close = text.find(']');
    if (close == std::string::npos) continue;
    // "[MESSAGE-" has 9 characters. In "[MESSAGE-12]" the bracket stands at 11, so two characters
    // from position 9 give "12".
    const std::string number = text.substr(9, close - 9);
    bool ok = false;
    const int32_t n = text_to_number(number, ok);
    // Numbers above 255 or with leading zeros are left out because check_headers already calls
    // them unknown sections.
    if (!ok || n <= count || n > 255 || std::to_string(n) != number) continue;
    int header = -1;
    // The run's own search names the first section of this number. A later one of the same name
    // lies on another line and is skipped, as check_headers has reported it as the second.
    context.config.section_start(text.substr(1, close - 1), &header);
    if (line_number_of(context, static_cast<size_t>(header)) != line.number) continue;
    context.findings.warning(line.number, "[MESSAGE-" + number + "] lies beyond NUMMSGS " +
                                              std::to_string(count) + ": never posted");
  }
}

}  // namespace

// Needs check_general to have run before, which sets message_count, the settings and the lines the
// findings point at. With a count of 0 no section is checked as a message, and those present are
// reported as lying beyond the count.
void check_messages(CheckContext& context) {
  for (int number = 1; number <= context.message_count; ++number) {
    check_message(context, number);
  }
  // Asked after the messages because the area list may be read only while they are prepared, and
  // its mark is not known before that. With AREAS set, this note is not given.
  if (context.settings.areas.empty() && context.areas.source &&
      context.areas.source->began_with_byte_order_mark()) {
    context.findings.note(context.area_list_line,
                          "the area list " + context.settings.area_list_file + kByteOrderMarkNote);
  }
  check_sections_beyond(context);
}

}  // namespace quelp
