// The state a SquishBase owns: the open files, the base header as last read, the message
// being written or read, and the reading positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "squish/squish_base.h"
#include "squish/squish_base_header.h"
#include "squish/squish_frame_header.h"
#include "squish/squish_index_record.h"
#include "squish/squish_message_header.h"
#include "support/shared_file.h"

namespace quelp {

namespace squish_limits {
// The texts of a message header (each leaves one NUL in its field).
inline constexpr size_t kName = 35;
inline constexpr size_t kSubject = 71;
inline constexpr size_t kDateText = 8;
inline constexpr size_t kTimeText = 8;
inline constexpr size_t kSearchName = 35;
// Offsets in the data file are unsigned 32 bits: no frame reaches at or beyond 4 GiB.
inline constexpr int64_t kOffsetEnd = int64_t{1} << 32;
// Control information read of one message at most; what a damaged length claims beyond
// it is not taken.
inline constexpr uint32_t kControlRead = 65536;
// The reading window on a message's text, and the index records read at a time.
inline constexpr size_t kTextWindow = 4096;
inline constexpr size_t kIndexWindow = 512;
// How far the base header's ends may lie beyond the files' ends and still be taken for
// the frames and index slots of writers in progress (which fill them after counting
// them); an end further out is damage that a save would turn into a vast sparse file.
inline constexpr int64_t kDataEndSlack = int64_t{64} << 20;
inline constexpr int64_t kIndexSlotSlack = 1024;
// The largest piece of a frame written in one call.
inline constexpr size_t kWriteChunk = 32768;
}  // namespace squish_limits

struct SquishBaseState {
  DiskFile data_file;
  DiskFile index_file;
  std::string base_path;
  SquishBaseHeader base_header;
  uint8_t mail_kind = 0;
  int32_t lock_count = 0;

  // The message being written, or the one loaded for reading.
  SquishMessageHeader header;
  std::string date_text;  // MM-DD-YY
  std::string time_text;  // HH:MM or HH:MM:SS
  // While writing: the control information (each line led by ^A, run together) and the
  // text as they will be stored.
  std::string control;
  std::string text;
  bool writing = false;
  // Kept 64 bits wide so that stepping past either end cannot overflow.
  int64_t current_number = 0;
  // After a save: the number the message got.
  int64_t saved_number = 0;

  // Reading: the index record and frame of the loaded message.
  bool entry_found = false;
  SquishIndexRecord entry;
  SquishFrameHeader frame;
  bool header_loaded = false;
  int64_t loaded_number = 0;
  // The control information rebuilt as lines each ended by CR, read before the text;
  // positions below 0 are in it, positions from text_start on in the data file.
  std::string control_lines;
  int64_t text_start = 0;
  int64_t text_end = 0;  // one past the text's last byte
  int64_t text_pos = 0;
  std::vector<uint8_t> window;
  int64_t window_start = -1;

  std::vector<uint8_t> index_cache;
  int64_t index_cache_first = -1;  // number of the first record held

  std::string search_name_1;
  std::string search_name_2;
};

}  // namespace quelp
