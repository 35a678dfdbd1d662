// JamBase, the guard of the base header's counters: a save marks the base header before
// it appends, and the next save under the lock mends the counters that a save stopped
// part-way (killed, or its last write refused) left one behind.
#include <algorithm>
#include <array>

#include "jam/jam_base.h"
#include "jam/jam_base_state.h"
#include "jam/jam_io.h"
#include "jam/jam_save_mark.h"

namespace quelp {

namespace {

// Index records read at a time while counting.
constexpr uint16_t kCountBlock = 64;

}  // namespace

uint16_t JamBase::read_index_record(uint32_t position, JamIndexRecord& record) {
  JamBaseState& s = *state_;
  std::array<uint8_t, jam_index_record_layout::kSize> bytes{};
  uint16_t code = seek_file(s.index_file, position);
  if (code == 0) code = jam_io::read_all(s.index_file, bytes.data(), 1);
  if (code == 0) decode_jam_index_record(bytes, record);
  return code;
}

// The messages of the first `records` index records that are there and not deleted:
// the record points at a header with the JAM signature whose attribute does not say
// deleted. A record pointing into the base header or past the end of the header file is
// no message, as the reader takes it; any other failure to read ends the count with its
// code.
uint16_t JamBase::count_live_messages(uint32_t records, uint32_t& live) {
  JamBaseState& s = *state_;
  live = 0;
  int64_t header_size = 0;
  if (const uint16_t code = file_length(s.header_file, header_size); code != 0) return code;
  std::array<uint8_t, kCountBlock * jam_index_record_layout::kSize> block{};
  std::array<uint8_t, jam_message_header_layout::kSize> head{};
  for (uint32_t first = 0; first < records; first += kCountBlock) {
    const uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(kCountBlock, records - first));
    uint16_t code = seek_file(s.index_file, first);
    if (code == 0) code = jam_io::read_all(s.index_file, block.data(), count);
    if (code != 0) return code;
    for (uint16_t i = 0; i < count; ++i) {
      JamIndexRecord record;
      decode_jam_index_record(
          std::span<const uint8_t>(block).subspan(i * jam_index_record_layout::kSize), record);
      if (!record.points_at_header(header_size)) continue;
      code = seek_file(s.header_file, record.hdr_offset);
      if (code == 0) {
        code = jam_io::read_all(s.header_file, head.data(), static_cast<uint16_t>(head.size()));
      }
      if (code == kDosReadPastEnd) continue;  // points past the end: no message
      if (code != 0) return code;
      JamMessageHeader header;
      decode_jam_message_header(head, header);
      if (header.signature == kJamSignature && (header.attribute & kJamAttrDeleted) == 0) ++live;
    }
  }
  return 0;
}

// A mark in the base header means the save that wrote it did not get to its last step,
// the base header with the counters one up. When nothing has changed the counters since
// (they are still the mark's), the index tells what that save did: no record beyond the
// mark's (stopped before indexing; the counters are right) or one record for its header
// (indexed, not counted: one up). Any other base, changed by another program meanwhile,
// has its messages counted.
void JamBase::heal_counters(uint32_t index_records) {
  JamBaseHeader& b = state_->base_header;
  JamSaveMark mark;
  if (!find_jam_save_mark(b, mark)) return;
  clear_jam_save_mark(b);
  if (b.mod_counter == mark.mod_counter && b.active_msgs == mark.active_msgs) {
    if (index_records == mark.index_records) return;
    JamIndexRecord last;
    if (index_records == mark.index_records + 1 &&
        read_index_record(mark.index_records, last) == 0 && last.hdr_offset == mark.header_offset) {
      ++b.active_msgs;
      ++b.mod_counter;
      return;
    }
  }
  uint32_t live = 0;
  if (count_live_messages(index_records, live) != 0) return;  // left as they are
  if (live != b.active_msgs) {
    b.active_msgs = live;
    ++b.mod_counter;
  }
}

// Mends the counters, then writes the base header with the mark of this save. The
// header file is synced after the message header and before the index record is
// written, so the mark is on disk before the message can be indexed. Where another
// program keeps something in the mark's bytes, nothing is marked.
uint16_t JamBase::mark_save(uint32_t index_records, uint32_t header_offset) {
  JamBaseState& s = *state_;
  heal_counters(index_records);
  if (!can_hold_jam_save_mark(s.base_header)) return 0;
  put_jam_save_mark(s.base_header, JamSaveMark{s.base_header.mod_counter, s.base_header.active_msgs,
                                               index_records, header_offset});
  std::array<uint8_t, jam_base_header_layout::kSize> block{};
  encode_jam_base_header(s.base_header, block);
  return jam_io::seek_and_write(s.header_file, 0, block.data(), block.size());
}

void JamBase::unmark_save() {
  JamSaveMark mark;
  if (find_jam_save_mark(state_->base_header, mark)) clear_jam_save_mark(state_->base_header);
}

}  // namespace quelp
