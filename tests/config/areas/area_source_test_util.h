// Helpers of the area-source tests: the areas read in one line each, environment
// variables set for a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/areas/area_source.h"

namespace quelp::testing {

// "TAG kind path [netmail] [refusal] [@address] FILE:LINE", kind as msg/jam/squish.
inline std::string area_text(const AreaEntry& area) {
  std::string text = area.tag + " ";
  switch (area.kind) {
    case BaseKind::kMsgDir:
      text += "msg";
      break;
    case BaseKind::kJam:
      text += "jam";
      break;
    case BaseKind::kSquish:
      text += "squish";
      break;
  }
  text += " " + (area.path.empty() ? std::string("-") : area.path);
  if (area.is_netmail) text += " netmail";
  if (area.refusal == AreaRefusal::kPassthrough) text += " pass";
  if (area.refusal == AreaRefusal::kBad) text += " bad";
  if (area.refusal == AreaRefusal::kDupe) text += " dupe";
  if (!area.address.empty()) text += " @" + area.address;
  return text + " " + place_text(area.defined_at);
}

inline std::vector<std::string> areas_text(const AreaSource& source) {
  std::vector<std::string> lines;
  for (const AreaEntry& area : source.areas()) lines.push_back(area_text(area));
  return lines;
}

// "what [path] @FILE:LINE" of a fault; "" for none.
inline std::string fault_text(const std::optional<AreaSourceFault>& fault) {
  if (!fault) return "";
  std::string text = std::to_string(fault->code) + " " + fault->what;
  if (!fault->path.empty()) text += " " + fault->path;
  if (!fault->where.file.empty()) text += " @" + place_text(fault->where);
  return text;
}

inline std::vector<std::string> notes_text(const AreaSource& source) {
  std::vector<std::string> lines;
  for (const AreaSourceNote& note : source.notes()) {
    lines.push_back(place_text(note.where) + ": " + note.what);
  }
  return lines;
}

// Sets an environment variable (or removes it, for nullopt) while it lives.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace quelp::testing
