// The run's log and the echotoss file.
#include "run/run_log.h"

#include <algorithm>
#include <cstdio>

#include "bases/base_location.h"
#include "config/general_settings.h"
#include "support/charset.h"

namespace quelp {

// Words and appends the run's log lines, counts what became of the messages, and hands the changed
// echo areas to the tosser. For each message RunTally::note does the counting and outcome_text
// gives the wording, which RunLog::write stamps through log_line. At the end of the run, end_text
// sums up the counts and append_echotoss writes the areas that note collected. RunLog::open has to
// come before write, which otherwise drops its text. Trouble with either file does not stop the
// run.
std::string log_line(const ClockReading& now, uint32_t pid, std::string_view text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  std::string line = std::string(stamp) + " quelp[" + std::to_string(pid) + "]: ";
  line.append(text);
  return line;
}

namespace {

// Text stored in charset, as UTF-8; plain ASCII as it is.
std::string as_utf8(const std::string& text, const std::string& charset) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
  // the cast.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? text : convert_text(charset, "UTF-8", text).text;
}

}  // namespace

std::string outcome_text(std::string_view section, const OutgoingMessage& m,
                         const PostOutcome& outcome, std::string_view code_page) {
  const std::string area = m.is_netmail ? std::string("NETMAIL") : m.area;
  const std::string base = base_text(base_location(m));
  switch (outcome.result) {
    case PostResult::kNotDue:
      return "";
    case PostResult::kPosted: {
      // Names and subject are stored in the message's set; the log is UTF-8.
      std::string charset = chrs_charset(m.chrs);
      if (charset.empty()) charset = std::string(code_page.empty() ? kDefaultCodePage : code_page);
      return "posted " + std::string(section) + " to area " + area + " (" + base + ") as #" +
             std::to_string(outcome.number) + ", to \"" + as_utf8(m.to_name, charset) +
             "\", subject \"" + as_utf8(m.subject, charset) + "\"";
    }
    // The area stands in quotes because it can be empty here: a message with no AREA given is
    // skipped too. No base is named.
    case PostResult::kSkipped:
      return "skipped " + std::string(section) + " (area \"" + m.area + "\"): " + outcome.reason;
    case PostResult::kFailed:
      return "failed " + std::string(section) + " to area " + area + " (" + base +
             "): " + outcome.reason;
  }
  return "";
}

void RunLog::open(std::string_view path) {
  // The file stays closed, and write takes that as having no log, so callers need not test for
  // one.
  if (path.empty()) return;
  const uint16_t code = file_.open(path);
  if (code != 0) {
    console_error_line("Cannot open log file " + disk_path(path) + " (" + error_text(code) +
                       "), going on without it");
  }
}

void RunLog::write(std::string_view text) {
  if (!file_.is_open()) return;
  // A line that cannot be written is lost; the run itself matters more than its log.
  file_.append_line(log_line(platform_clock(), platform_process_id(), text));
}

void RunTally::note(const OutgoingMessage& m, const PostOutcome& outcome) {
  switch (outcome.result) {
    // A message whose posting ended in a fatal failure also arrives with this result, so it
    // appears in none of the three counts.
    case PostResult::kNotDue:
      break;
    case PostResult::kPosted:
      ++posted;
      // Netmail counts as posted but adds no area. Messages to areas A, B and A again give three
      // posted and the list A, B.
      if (!m.is_netmail &&
          std::find(echo_areas.begin(), echo_areas.end(), m.area) == echo_areas.end()) {
        echo_areas.push_back(m.area);
      }
      break;
    case PostResult::kSkipped:
      ++skipped;
      break;
    case PostResult::kFailed:
      ++failed;
      break;
  }
}

std::string RunTally::end_text() const {
  return std::to_string(posted) + " posted, " + std::to_string(skipped) + " skipped, " +
         std::to_string(failed) + " failed";
}

void append_echotoss(std::string_view path, const std::vector<std::string>& tags) {
  if (path.empty() || tags.empty()) return;
  AppendFile file;
  uint16_t code = file.open(path);
  // The first failure ends the loop. Tags appended before it stay in the file.
  for (size_t i = 0; code == 0 && i < tags.size(); ++i) code = file.append_line(tags[i]);
  // Closing can fail too, and its code is reported like a failed write. After an earlier error
  // this is passed over, so the console line shows the first code.
  if (code == 0) code = file.close();
  if (code != 0) {
    console_error_line("Cannot write echotoss file " + disk_path(path) + " (" + error_text(code) +
                       ")");
  }
}

}  // namespace quelp
