/*
 * Reads, writes and clears a tagged 20-byte note inside a base header held in memory; storing that
 * header in the file is up to the caller. The tag alone decides whether a mark is there, and the
 * four numbers behind it are taken as found. put_jam_save_mark overwrites without looking, so
 * can_hold_jam_save_mark has to be asked before it.
 */
#include "jam/jam_save_mark.h"

#include <algorithm>
#include <array>

#include "support/little_endian.h"

namespace quelp {

namespace {

namespace layout = jam_save_mark_layout;

constexpr std::array<uint8_t, 4> kTag = {'Q', 'S', 'A', 'V'};

// The mark's bytes within the header's reserved array.
uint8_t* mark_bytes(JamBaseHeader& header) {
  return header.reserved.data() + (layout::kTag - jam_base_header_layout::kReserved);
}
const uint8_t* mark_bytes(const JamBaseHeader& header) {
  return header.reserved.data() + (layout::kTag - jam_base_header_layout::kReserved);
}
// Where a field of the layout is, from the start of the mark.
constexpr size_t at(size_t field) {
  // Layout offsets count from the start of the base header: kModCounter, 1008, becomes 4.
  return field - layout::kTag;
}

// The mark has to end where the header does, 1004 + 20 = 1024, or its last field would leave the
// reserved array.
static_assert(layout::kTag + layout::kSize == jam_base_header_layout::kSize);

}  // namespace

bool find_jam_save_mark(const JamBaseHeader& header, JamSaveMark& mark) {
  const uint8_t* p = mark_bytes(header);
  if (!std::equal(kTag.begin(), kTag.end(), p)) return false;
  mark.mod_counter = get_u32(p + at(layout::kModCounter));
  mark.active_msgs = get_u32(p + at(layout::kActiveMsgs));
  mark.index_records = get_u32(p + at(layout::kIndexRecords));
  mark.header_offset = get_u32(p + at(layout::kHeaderOffset));
  return true;
}

bool can_hold_jam_save_mark(const JamBaseHeader& header) {
  const uint8_t* p = mark_bytes(header);
  // All 20 bytes must be zero, not just the tag's four.
  return std::equal(kTag.begin(), kTag.end(), p) ||
         std::all_of(p, p + layout::kSize, [](uint8_t b) { return b == 0; });
}

void put_jam_save_mark(JamBaseHeader& header, const JamSaveMark& mark) {
  uint8_t* p = mark_bytes(header);
  std::copy(kTag.begin(), kTag.end(), p);
  put_u32(p + at(layout::kModCounter), mark.mod_counter);
  put_u32(p + at(layout::kActiveMsgs), mark.active_msgs);
  put_u32(p + at(layout::kIndexRecords), mark.index_records);
  put_u32(p + at(layout::kHeaderOffset), mark.header_offset);
}

void clear_jam_save_mark(JamBaseHeader& header) {
  uint8_t* p = mark_bytes(header);
  std::fill(p, p + layout::kSize, uint8_t{0});
}

}  // namespace quelp
