// Making an empty message base (--create), and telling beforehand whether one could be
// made: a JAM base through the base's own creation, a *.MSG directory through the
// platform. An existing base, or any part of one, is never touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/outgoing_message.h"

namespace quelp {

// What keeps a base from being made at a path (a *.MSG directory, or a JAM base's stem).
struct NewBaseObstacle {
  std::vector<std::string> existing;  // the base's entries already there, as on disk
  std::string missing_directory;      // the directory that would hold it, when missing
};

// Looks without changing anything; the holding directory is never made.
NewBaseObstacle new_base_obstacle(bool is_jam, const std::string& path);

// Makes the base: the four files of an empty JAM base, or the directory. DOS code; 80 when
// something came to be there meanwhile.
uint16_t make_new_base(bool is_jam, const std::string& path);

// The words after a missing base in --dry-run and --check: how --create would make it
// ("quelp --create TAG makes it"; with the configuration when one was named), or empty
// when the message has no area or a part of its base is there.
std::string create_hint(const OutgoingMessage& message, const std::string& named_config);

}  // namespace quelp
