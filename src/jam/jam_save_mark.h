// JamSaveMark: the note a save keeps in the last 20 reserved bytes of the base header
// while it appends a message, so that the next save can tell whether a save that was
// stopped part-way left its message indexed but not counted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jam/jam_base_header.h"

namespace quelp {

namespace jam_save_mark_layout {
// Offsets within the base header record (its reserved bytes run from 24 to 1023).
inline constexpr size_t kTag = 1004;  // 4 bytes: 'Q' 'S' 'A' 'V'
inline constexpr size_t kModCounter = 1008;
inline constexpr size_t kActiveMsgs = 1012;
inline constexpr size_t kIndexRecords = 1016;
inline constexpr size_t kHeaderOffset = 1020;
inline constexpr size_t kSize = 20;
}  // namespace jam_save_mark_layout

// The base as the save found it under the lock: its counters, the index records there
// were, and where its message header goes (the end of the header file).
struct JamSaveMark {
  uint32_t mod_counter = 0;
  uint32_t active_msgs = 0;
  uint32_t index_records = 0;
  uint32_t header_offset = 0;
  bool operator==(const JamSaveMark&) const = default;
};

// True, with the mark, when the header holds one.
bool find_jam_save_mark(const JamBaseHeader& header, JamSaveMark& mark);
// The mark's bytes are zero or hold a mark: writing one there overwrites nothing that
// another program keeps in the reserved bytes.
bool can_hold_jam_save_mark(const JamBaseHeader& header);
void put_jam_save_mark(JamBaseHeader& header, const JamSaveMark& mark);
// Zeroes the mark's bytes, as a base header without a save in progress has them.
void clear_jam_save_mark(JamBaseHeader& header);

}  // namespace quelp
