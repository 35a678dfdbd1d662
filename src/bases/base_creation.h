// Making an empty base of a kind at a path, and telling beforehand whether one could be
// made: a JAM or Squish base through the base's own creation, a *.MSG directory through the
// platform. An existing base, or any part of one, is never touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bases/base_kind.h"

namespace quelp {

// What keeps a base from being made at a path (a *.MSG directory, or a JAM or Squish
// base's stem).
struct NewBaseObstacle {
  std::vector<std::string> existing;  // the base's entries already there, as on disk
  std::string missing_directory;      // the directory that would hold it, when missing
};

// Looks without changing anything; the holding directory is never made.
NewBaseObstacle new_base_obstacle(BaseKind kind, const std::string& path);

// Makes the base: the four files of an empty JAM base, the data file and empty index of
// a Squish base, or the directory. DOS code; 80 when
// something came to be there meanwhile.
uint16_t make_new_base(BaseKind kind, const std::string& path);

// The files a new base of the kind consists of, as the report of --create lists them
// (" (.jhr .jdt .jdx .jlr)"); empty for a directory.
std::string new_base_files_text(BaseKind kind);

}  // namespace quelp
