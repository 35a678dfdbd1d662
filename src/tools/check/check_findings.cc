// Collecting and printing the check's findings.
#include "tools/check/check_findings.h"

#include <algorithm>

namespace quelp {

namespace {

std::string counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

void CheckFindings::add(Severity severity, std::string file, int line, std::string text) {
  findings_.push_back(Finding{line, severity, std::move(text), std::move(file)});
  if (severity == Severity::kError) ++errors_;
  if (severity == Severity::kWarning) ++warnings_;
  if (severity == Severity::kNote) ++notes_;
}

void CheckFindings::error(int line, std::string text) {
  add(Severity::kError, "", line, std::move(text));
}

void CheckFindings::warning(int line, std::string text) {
  add(Severity::kWarning, "", line, std::move(text));
}

void CheckFindings::note(int line, std::string text) {
  add(Severity::kNote, "", line, std::move(text));
}

void CheckFindings::error_in(std::string file, int line, std::string text) {
  add(Severity::kError, std::move(file), line, std::move(text));
}

void CheckFindings::warning_in(std::string file, int line, std::string text) {
  add(Severity::kWarning, std::move(file), line, std::move(text));
}

void CheckFindings::note_in(std::string file, int line, std::string text) {
  add(Severity::kNote, std::move(file), line, std::move(text));
}

std::vector<std::string> CheckFindings::lines(const std::string& file) const {
  std::vector<Finding> sorted = findings_;
  // The configuration's own findings by line, then those in other files as found.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Finding& a, const Finding& b) {
    if (a.file.empty() != b.file.empty()) return a.file.empty();
    return a.file.empty() && a.line < b.line;
  });
  std::vector<std::string> result;
  for (const Finding& f : sorted) {
    const std::string& name = f.file.empty() ? file : f.file;
    const std::string where = f.line == 0 ? name : name + ":" + std::to_string(f.line);
    const char* level = f.severity == Severity::kError     ? "error: "
                        : f.severity == Severity::kWarning ? "warning: "
                                                           : "note: ";
    result.push_back(where + ": " + level + f.text);
  }
  return result;
}

std::string CheckFindings::summary() const {
  std::string text = counted(errors_, "error") + ", " + counted(warnings_, "warning");
  if (notes_ > 0) text += ", " + counted(notes_, "note");
  return text;
}

}  // namespace quelp
