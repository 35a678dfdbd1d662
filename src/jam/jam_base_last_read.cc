// JamBase, last-read pointers: one JamLastReadRecord per user number in stem.jlr,
// found by a search from the start in blocks of records.
#include <array>

#include "jam/jam_base.h"
#include "jam/jam_base_state.h"
#include "jam/jam_files.h"
#include "jam/jam_io.h"
#include "jam/jam_last_read_record.h"

namespace quelp {

namespace {

constexpr size_t kBlockBytes = jam_limits::kLastReadBlock * jam_last_read_record_layout::kSize;

struct LastReadMatch {
  bool found = false;
  int64_t position = 0;  // record number in the file
  JamLastReadRecord record;
};

// Opens the file and searches it; within a block the last matching record counts, and
// the search ends with the first block that holds one.
uint16_t open_and_find(DiskFile& file, std::string_view name, uint32_t user_id,
                       LastReadMatch& match) {
  bind_file_name(file, name);
  uint16_t code = shared_open(file, kOpenReadWriteDenyNone, jam_limits::kLastReadFileRecord);
  if (code != 0) return code;
  std::array<uint8_t, kBlockBytes> block{};
  int64_t block_start = 0;
  while (!match.found) {
    uint16_t got = 0;
    code = shared_read(file, block.data(), jam_limits::kLastReadBlock, got);
    if (code != 0 || got == 0) break;
    for (uint16_t i = 0; i < got; ++i) {
      JamLastReadRecord record;
      decode_jam_last_read_record(
          std::span<const uint8_t>(block).subspan(i * jam_last_read_record_layout::kSize), record);
      if (record.user_id == user_id) {
        match.found = true;
        match.position = block_start + i;
        match.record = record;
      }
    }
    block_start += got;
  }
  return code;
}

}  // namespace

uint32_t JamBase::get_last_read(int32_t user_index) {
  DiskFile file;
  LastReadMatch match;
  last_error_ = open_and_find(file, jam_file_name(state_->base_path, kJamLastReadExtension),
                              static_cast<uint32_t>(user_index), match);
  (void)jam_io::close(file);
  return match.found ? match.record.high_read_msg : 0;
}

void JamBase::set_last_read(int32_t user_index, uint32_t value) {
  DiskFile file;
  LastReadMatch match;
  const uint32_t user_id = static_cast<uint32_t>(user_index);
  uint16_t code =
      open_and_find(file, jam_file_name(state_->base_path, kJamLastReadExtension), user_id, match);
  if (code == 0) {
    JamLastReadRecord record = match.record;
    int64_t position = match.position;
    if (!match.found) {
      record.user_crc = user_id;
      record.user_id = user_id;
      if (file_length(file, position) != 0 || position < 0) code = kDosFileNotOpen;
    }
    record.last_read_msg = value;
    record.high_read_msg = value;
    std::array<uint8_t, jam_last_read_record_layout::kSize> bytes{};
    encode_jam_last_read_record(record, bytes);
    if (code == 0) code = jam_io::seek_and_write(file, position, bytes.data(), 1);
  }
  const uint16_t close_code = jam_io::close(file);
  last_error_ = code != 0 ? code : close_code;
}

}  // namespace quelp
