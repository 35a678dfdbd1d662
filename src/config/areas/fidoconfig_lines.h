// The lines of a fidoconfig file as husky's parser takes them: continued lines joined,
// comments removed, include files followed, set/[VAR] substituted and the conditionals
// applied. What is left are the lines in force, each with its FILE:LINE.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/areas/area_source.h"

namespace quelp {

struct FidoconfigLine {
  std::string text;  // trimmed, never empty
  SourcePlace place;
};

// Reads the file at path and every file it includes. A file that cannot be opened or
// read, an include loop or a file included twice, a misplaced else/elseif/endif and an
// if without a comparison end the reading with the fault; lines is then incomplete.
// Variables never set, commands in backquotes (never run) and set lines without "="
// give notes.
[[nodiscard]] std::optional<AreaSourceFault> read_fidoconfig_lines(
    const std::string& path, std::vector<FidoconfigLine>& lines,
    std::vector<AreaSourceNote>& notes);

}  // namespace quelp
