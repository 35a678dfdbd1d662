// Composing one message.
#include "compose/message_composer.h"

#include <algorithm>

#include "compose/detail_lines.h"
#include "compose/include_file.h"
#include "support/charset.h"
#include "support/date_time.h"
#include "support/platform.h"
#include "support/text_file.h"
#include "support/text_format.h"
#include "support/version.h"

namespace quelp {

namespace {

constexpr char kBell = 7;
// Bytes an include file's line keeps, and what is read of a UTF-8 line to fill them.
constexpr size_t kIncludeLineLength = 255;
constexpr size_t kUtf8IncludeLineLength = 4 * kIncludeLineLength;

// Copies the include file's lines into the message. A file that is found but cannot be
// opened, read or closed gives the failure.
// With a code page the lines are UTF-8 and are converted before they are cut to the
// line's width.
std::optional<IoFailure> copy_include_file(MessageWriter& base, std::string_view path,
                                           std::string_view code_page) {
  auto failure = [&](uint16_t code, const char* what) {
    return IoFailure{code, what, std::string(path)};
  };
  TextFile file;
  uint16_t code = file.open(path);
  if (code != 0) return failure(code, "opening include file");
  while (!file.at_end()) {
    std::string line =
        code_page.empty() ? file.read_line(code) : file.read_line(code, kUtf8IncludeLineLength);
    if (code != 0) return failure(code, "reading include file");
    if (!code_page.empty()) {
      line = cut_text(utf8_to_code_page(code_page, cut_characters(line, kIncludeLineLength)),
                      kIncludeLineLength);
    }
    base.write_text_line(line);
  }
  code = file.close();
  if (code != 0) return failure(code, "closing include file");
  return std::nullopt;
}

}  // namespace

std::optional<IoFailure> compose_and_save(MessageWriter& base, const OutgoingMessage& m,
                                          uint16_t& saved) {
  saved = 0;
  base.set_mail_kind(m.is_netmail ? kMailKindNetmail : kMailKindEcho);
  base.start_new_message();
  base.write_kludge_line(std::string(1, kSoh) + "MSGID: " + m.msgid);
  for (const std::string& line : optional_control_lines(m, platform_utc_offset_minutes())) {
    base.write_kludge_line(line);
  }
  base.set_from_name(m.from_name);
  base.set_orig_address(m.orig_address);
  base.set_to_name(m.to_name);
  base.set_dest_address(m.dest_address);
  base.set_subject(m.subject);
  // One reading for both texts, so that a message composed across midnight is not dated
  // with one day's date and the next day's time.
  const PackedDosTime now = now_packed();
  base.set_date_text(packed_date_text(now));
  base.set_time_text(packed_time_text(now));
  base.set_local(true);
  if (m.is_netmail) {
    base.set_ignored_flag(true);
    base.set_kill_sent(true);
    base.set_private(true);
    base.set_sent(false);
    base.set_crash(m.crash);
    base.set_file_attach(m.file_attach);
    base.set_file_request(m.file_request);
    if (m.kill_file_sent) base.write_kludge_line(std::string(1, kSoh) + "FLAGS KFS");
  }
  for (const std::string& line : m.text_lines) {
    if (line == kEndOfText) break;
    base.write_text_line(line);
  }
  if (!m.include_file.empty()) {
    if (include_file_exists(m.include_file)) {
      if (std::optional<IoFailure> failure = copy_include_file(base, m.include_file, m.code_page)) {
        return failure;
      }
    } else {
      console_error_line(std::string(kIncludeMissingLine) + kBell);
      const std::optional<IncludeProblem> problem = include_file_problem(m.include_file, false);
      console_error_line(include_detail_line(m, problem ? problem->words : std::string()));
    }
  }
  base.write_text_line(kTearLine);
  if (!m.is_netmail) base.write_text_line(" * Origin: " + m.origin);
  saved = base.save_message();
  return std::nullopt;
}

std::vector<std::string> optional_control_lines(const OutgoingMessage& m,
                                                int32_t utc_offset_minutes) {
  std::vector<std::string> lines;
  const std::string soh(1, kSoh);
  if (m.tzutc) {
    // FTN software writes hhmm, a minus sign west of UTC and no plus sign east of it.
    const int32_t minutes = utc_offset_minutes < 0 ? -utc_offset_minutes : utc_offset_minutes;
    std::string hhmm = std::to_string(minutes / 60 * 100 + minutes % 60);
    hhmm.insert(0, 4 - std::min<size_t>(4, hhmm.size()), '0');
    lines.push_back(soh + "TZUTC: " + (utc_offset_minutes < 0 ? "-" : "") + hhmm);
  }
  if (!m.chrs.empty()) lines.push_back(soh + "CHRS: " + m.chrs);
  if (m.pid) lines.push_back(soh + "PID: " + std::string(kProgramIdentity));
  return lines;
}

}  // namespace quelp
