// The configuration check's findings: errors, warnings and notes with the line they
// concern, printed in the GNU form "FILE:LINE: error: text", sorted by line, and counted.
// A note tells what the run does with something unusual but harmless; only errors make
// the check fail.
#pragma once

#include <string>
#include <vector>

namespace quelp {

class CheckFindings {
 public:
  // line 0: the finding concerns the whole file and is printed as "FILE: ...".
  void error(int line, std::string text);
  void warning(int line, std::string text);
  void note(int line, std::string text);

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  int notes() const { return notes_; }

  // The findings as lines, sorted by line (in the order found within a line).
  std::vector<std::string> lines(const std::string& file) const;
  // "2 errors, 1 warning", followed by ", 1 note" when there are notes.
  std::string summary() const;

 private:
  enum class Severity { kError, kWarning, kNote };
  struct Finding {
    int line;
    Severity severity;
    std::string text;
  };
  std::vector<Finding> findings_;
  int errors_ = 0;
  int warnings_ = 0;
  int notes_ = 0;
};

}  // namespace quelp
