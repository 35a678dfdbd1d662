// The state a JamBase owns beside its three blocks: the open files, the in-memory base
// header, the message being written or read, and the reading and writing positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "jam/jam_base.h"
#include "jam/jam_base_header.h"
#include "jam/jam_index_record.h"
#include "jam/jam_message_header.h"
#include "support/fido_address.h"
#include "support/shared_file.h"

namespace quelp {

namespace jam_limits {
inline constexpr size_t kBasePath = kJamBasePathLength;
// A name this program writes is cut at kWrittenName; one read is taken up to the 100
// bytes JAM allows for it.
inline constexpr size_t kWrittenName = 65;
inline constexpr size_t kReadName = 100;
inline constexpr size_t kSubject = 100;
inline constexpr size_t kDateText = 8;
inline constexpr size_t kTimeText = 5;
inline constexpr size_t kSearchName = 35;
// header_buffer: the message header and up to kSubfieldRoom bytes of subfields.
inline constexpr size_t kSubfieldRoom = 4000;
inline constexpr size_t kHeaderBuffer = 4076;
// index_cache: up to kIndexWindow records, placed kIndexLead records before the wanted one.
inline constexpr size_t kIndexCache = 4008;
inline constexpr uint16_t kIndexWindow = 500;
inline constexpr int64_t kIndexLead = 30;
// text_buffer: kTextChunk characters being written, or a read window of kTextBuffer
// bytes placed kTextLead bytes before the wanted position.
inline constexpr size_t kTextBuffer = 4001;
inline constexpr int32_t kTextChunk = 4000;
inline constexpr int32_t kTextLead = 80;
inline constexpr size_t kAddressText = 128;
// Offsets into the header and text files are unsigned 32 bits: nothing of a message is
// stored at or beyond this offset (4 GiB), and a text that would reach beyond it is damage.
inline constexpr int64_t kOffsetEnd = int64_t{1} << 32;
// The last-read file is searched kLastReadBlock records at a time.
inline constexpr uint16_t kLastReadBlock = 100;
inline constexpr uint16_t kHeaderFileRecord = 1;
inline constexpr uint16_t kTextFileRecord = 1;
inline constexpr uint16_t kIndexFileRecord = 8;
inline constexpr uint16_t kLastReadFileRecord = 16;
}  // namespace jam_limits

struct JamBaseState {
  DiskFile header_file;
  DiskFile text_file;
  DiskFile index_file;
  std::string base_path;
  JamBaseHeader base_header;
  FidoAddress dest_address;
  FidoAddress orig_address;
  std::string from_name;
  std::string to_name;
  std::string subject;
  std::string date_text;
  std::string time_text;
  // Kept 64 bits wide so that stepping past either end of the unsigned 32-bit numbers
  // cannot overflow; the interface hands it out as 32 bits.
  int64_t current_number = 0;
  std::string search_name_1;
  std::string search_name_2;
  uint32_t search_crc_1 = 0;
  uint32_t search_crc_2 = 0;
  // Positions in the text file, whose offsets are unsigned 32 bits (up to 4 GiB); while
  // reading, negative positions are in kludge_text.
  int64_t text_pos = 0;
  int64_t text_end = -1;
  int64_t buffer_start = -1;
  uint16_t buffer_count = 0;
  uint8_t mail_kind = 0;
  DiskFile spill_file;
  // The spill directory's leftover temporary files were looked for (once per base).
  bool spill_leftovers_removed = false;
  int32_t lock_count = 0;
  int64_t index_cache_start = -1;
  uint16_t index_cache_count = 0;
  // The control lines rebuilt from the loaded header's subfields, each whole (they come
  // from at most kSubfieldRoom bytes of subfields), read before the text.
  std::string kludge_text;
  int64_t kludge_length() const { return static_cast<int64_t>(kludge_text.size()); }

  // The decoded form of the first 76 bytes of header_buffer: built while writing,
  // loaded while reading; encoded into the buffer right before it is written.
  JamMessageHeader header;
  // Bytes of header_buffer filled by the last header read.
  size_t header_bytes = 0;
  // A message was started and is not yet stored or given up.
  bool writing = false;
  // Why the started message can no longer be stored (a spill failure, or a save that
  // failed after its text was used); save_message reports it.
  uint16_t write_error = 0;
  // header holds the stored header of message loaded_number (read, found or saved);
  // rewrite_header and delete_message act only on such a header.
  bool header_loaded = false;
  int64_t loaded_number = 0;
  // The text of the loaded message as checked positions in the text file.
  int64_t read_txt_offset = 0;
  // The index record that load_index_entry found for current_number.
  bool entry_found = false;
  JamIndexRecord entry;
};

}  // namespace quelp
