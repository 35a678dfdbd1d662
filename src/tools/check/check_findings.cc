// Collecting and printing the check's findings.
#include "tools/check/check_findings.h"

#include <algorithm>

namespace quelp {

namespace {

// Every count but 1 takes the plural, so an empty check sums up as "0 errors, 0 warnings".
std::string counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

void CheckFindings::error(int line, std::string text) {
  findings_.push_back(Finding{line, Severity::kError, std::move(text)});
  ++errors_;
}

void CheckFindings::warning(int line, std::string text) {
  findings_.push_back(Finding{line, Severity::kWarning, std::move(text)});
  ++warnings_;
}

void CheckFindings::note(int line, std::string text) {
  findings_.push_back(Finding{line, Severity::kNote, std::move(text)});
  ++notes_;
}

std::vector<std::string> CheckFindings::lines(const std::string& file) const {
  // A copy is sorted because the method is const; findings_ keeps the order in which the checks
  // reported.
  std::vector<Finding> sorted = findings_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  std::vector<std::string> result;
  for (const Finding& f : sorted) {
    const std::string where = f.line == 0 ? file : file + ":" + std::to_string(f.line);
    const char* level = f.severity == Severity::kError     ? "error: "
                        : f.severity == Severity::kWarning ? "warning: "
                                                           : "note: ";
    result.push_back(where + ": " + level + f.text);
  }
  return result;
}

std::string CheckFindings::summary() const {
  // Errors and warnings are named even at zero; notes appear only when there are some.
  std::string text = counted(errors_, "error") + ", " + counted(warnings_, "warning");
  if (notes_ > 0) text += ", " + counted(notes_, "note");
  return text;
}

}  // namespace quelp
