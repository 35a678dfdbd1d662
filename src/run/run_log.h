// The run's log file (LOGFILE) and the tosser's list of changed echo areas (ECHOTOSSLOG):
// lines appended in one write each, beside whatever other runs and tools append.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/outgoing_message.h"
#include "run/poster.h"
#include "support/append_file.h"
#include "support/platform.h"

namespace quelp {

// "2026-12-24 03:00:01 quelp[1234]: text"
std::string log_line(const ClockReading& now, uint32_t pid, std::string_view text);

// The log line for one message's outcome; empty for a message that was not due. The log
// is UTF-8: the names and the subject are converted from the message's character set, the
// one its CHRS line names, else code_page (its CODEPAGE), else CP437.
std::string outcome_text(std::string_view section, const OutgoingMessage& message,
                         const PostOutcome& outcome, std::string_view code_page);

class RunLog {
 public:
  // Opens the log for appending; an empty path keeps no log. A log that cannot be opened
  // gives one console line and the run goes on without it.
  void open(std::string_view path);
  // Appends one line stamped with the local date and time and the process id.
  void write(std::string_view text);

 private:
  AppendFile file_;
};

// Counts the outcomes of a run and remembers the echo areas written to.
struct RunTally {
  int posted = 0;
  int skipped = 0;
  int failed = 0;
  std::vector<std::string> echo_areas;  // each tag once, in the order first written

  void note(const OutgoingMessage& message, const PostOutcome& outcome);
  std::string end_text() const;  // "3 posted, 1 skipped, 0 failed"
};

// Appends each tag as a line to the echotoss file; nothing (not even the file) when there
// is none. A file that cannot be opened or written gives one console line.
void append_echotoss(std::string_view path, const std::vector<std::string>& tags);

}  // namespace quelp
