// The fixed lines the run prints on the console, named once: the run prints them, and the
// previews and the check quote them when they tell what a run would do.
#pragma once

#include <string>
#include <string_view>

#include "compose/include_file.h"  // kIncludeMissingLine, printed while composing

namespace quelp {

// The end of a run that is not forced on a day it already ran.
inline constexpr std::string_view kAlreadyRanLine = "Already ran today, so skipping now.";
// The configuration file could not be opened as a file to read.
inline constexpr std::string_view kConfigUnreadableLine = "Error opening configfile...";
// [General] or one of its needed keys is missing.
inline constexpr std::string_view kGeneralErrorLine =
    "There is an error in the [General] part of the config file";
// Work on the messages starts.
inline constexpr std::string_view kWorkingLine = "Quelp: working...";
// The run stopped before storing any message, and the stamp is as it was before.
inline constexpr std::string_view kNothingPostedLine =
    "Nothing was posted; the stamp is left as it was";

// A due message's own lines. The run rings the bell twice after the base's error line
// (once after kIncludeMissingLine).
inline constexpr std::string_view kWritingLineStart = "Writing msg to : ";
inline constexpr std::string_view kBaseOpenErrorLine = "Error opening msg-base...";
inline constexpr std::string_view kNoAreaLine = "No AREA given, message skipped";

// The texts are built by appending: GCC 12 warns falsely about literal + string at -O3.
inline std::string area_not_found_line(std::string_view area) {
  std::string line = "Area ";
  line.append(area).append(" not found in area list, message skipped");
  return line;
}

inline std::string unknown_code_page_line(std::string_view code_page) {
  std::string line = "Unknown CODEPAGE ";
  line.append(code_page).append(", message skipped");
  return line;
}

// A line in double quotes, the way the tools quote what a run prints.
inline std::string quoted_line(std::string_view line) {
  std::string quoted(1, '"');
  quoted.append(line).push_back('"');
  return quoted;
}

}  // namespace quelp
