// MsgDirBase: reading a stored message, walking and searching the directory by number,
// deleting, counting and the last-read pointers.
#include <algorithm>
#include <vector>

#include "msgbase/line_wrapping.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/msg_dir_state.h"
#include "msgdir/stored_message.h"
#include "support/little_endian.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "support/text_format.h"

namespace quelp {

namespace {

inline constexpr uint16_t kLineBufferSize = 255;
inline constexpr uint16_t kMaxLineWidth = 254;
inline constexpr uint16_t kScanChunkSize = 1024;
inline constexpr size_t kMaxKludgeLength = 255;

// The bytes of one read of the body, starting at body position start.
class BufferSource : public WrapSource {
 public:
  BufferSource(const uint8_t* bytes, uint16_t count, int64_t start)
      : bytes_(bytes), count_(count), start_(start) {}
  bool at_end() override { return taken_ >= count_; }
  char take() override { return static_cast<char>(bytes_[taken_++]); }
  int64_t position() override { return start_ + taken_; }
  void set_position(int64_t position) override {
    taken_ = static_cast<uint16_t>(position - start_);
  }

 private:
  const uint8_t* bytes_;
  uint16_t count_;
  int64_t start_;
  uint16_t taken_ = 0;
};

// A number of the interface as the directory's: every number above the highest one it
// can hold stands for one just above it, where no message is.
int32_t directory_number(uint32_t number) {
  return static_cast<int32_t>(std::min<uint32_t>(number, kHighestMessageNumber + 1));
}

}  // namespace

// --- Header fields -----------------------------------------------------------------

uint8_t MsgDirBase::read_header_byte(uint16_t offset) {
  uint8_t byte = 0;
  uint16_t got = 0;
  read_bytes_at(offset, &byte, 1, got);
  return got == 1 ? byte : 0;
}

uint16_t MsgDirBase::read_header_word(uint16_t offset) {
  return static_cast<uint16_t>(read_header_byte(offset) +
                               256 * read_header_byte(static_cast<uint16_t>(offset + 1)));
}

std::string MsgDirBase::read_header_text(uint16_t offset, uint16_t maximum) {
  maximum = std::min(maximum, kLineBufferSize);
  uint8_t buffer[kLineBufferSize];
  uint16_t got = 0;
  read_bytes_at(offset, buffer, maximum, got);
  std::string text;
  for (uint16_t i = 0; i < got && buffer[i] != 0; ++i) text.push_back(static_cast<char>(buffer[i]));
  return text;
}

std::string MsgDirBase::get_from_name() {
  return read_header_text(kFromNameOffset, kFromNameMax);
}
std::string MsgDirBase::get_to_name() {
  return read_header_text(kToNameOffset, kToNameMax);
}
std::string MsgDirBase::get_subject() {
  return read_header_text(kSubjectOffset, kSubjectMax);
}
uint16_t MsgDirBase::get_cost() {
  return read_header_word(kCostOffset);
}
uint32_t MsgDirBase::get_reply_to() {
  return read_header_word(kReplyToOffset);
}
uint32_t MsgDirBase::get_first_reply() {
  return read_header_word(kFirstReplyOffset);
}
std::string MsgDirBase::get_date_text() {
  return state_->date_text;
}
std::string MsgDirBase::get_time_text() {
  return state_->time_text;
}
FidoAddress MsgDirBase::get_orig_address() {
  return state_->orig_address;
}
FidoAddress MsgDirBase::get_dest_address() {
  return state_->dest_address;
}
uint32_t MsgDirBase::get_message_number() {
  return state_->current_number;
}
uint32_t MsgDirBase::get_position() {
  return state_->current_number;
}
void MsgDirBase::set_position(uint32_t position) {
  state_->current_number = directory_number(position);
}

bool MsgDirBase::is_deleted() {
  return !is_message_number(state_->current_number) ||
         !file_exists(stored_file_name(state_->current_number));
}

bool MsgDirBase::parse_header_date() {
  uint8_t field[kDateFieldWidth];
  uint16_t got = 0;
  read_bytes_at(kDateFieldOffset, field, kDateFieldWidth, got);
  return parse_header_date_field(std::string_view(reinterpret_cast<const char*>(field), got),
                                 state_->date_text, state_->time_text);
}

// --- Address control lines ---------------------------------------------------------

void MsgDirBase::process_kludge_line(std::string_view line) {
  if (!line.empty() && line.front() == kLineFeed) line.remove_prefix(1);
  if (!line.empty() && line.front() == kSoh) line.remove_prefix(1);
  parse_intl_kludge(line);
  parse_point_kludge(line);
}

void MsgDirBase::parse_intl_kludge(std::string_view line) {
  if (upper_case(line.substr(0, 4)) != "INTL") return;
  // The zone is the number before the first ":" of an address word.
  auto zone_of = [](const std::string& word) -> uint16_t {
    const size_t colon = word.find(':');
    if (colon == std::string::npos) return 0;
    return static_cast<uint16_t>(text_to_number(word.substr(0, colon)));
  };
  state_->dest_address.zone = zone_of(trim_both(nth_word(line, 2), ' '));
  state_->orig_address.zone = zone_of(trim_both(nth_word(line, 3), ' '));
}

void MsgDirBase::parse_point_kludge(std::string_view line) {
  const std::string keyword = upper_case(line.substr(0, 4));
  if (keyword != "TOPT" && keyword != "FMPT") return;
  bool ok = false;
  const int32_t point = text_to_number(trim_both(nth_word(line, 2), ' '), ok);
  if (!ok) return;
  FidoAddress& address = keyword == "TOPT" ? state_->dest_address : state_->orig_address;
  address.point = static_cast<uint16_t>(point);
}

// --- Loading a message -------------------------------------------------------------

void MsgDirBase::read_message_header() {
  State& s = *state_;
  close_reading();
  if (s.pending) discard();
  line_continues = false;

  const bool valid_number =
      s.current_number >= kLowestMessageNumber && s.current_number <= kHighestMessageNumber;
  const std::string file_name = valid_number ? stored_file_name(s.current_number) : "";
  s.error_code = valid_number && file_exists(file_name) ? 0 : kMsgDirFileMissing;
  if (s.error_code == 0) {
    bind_file_name(s.loaded_file, file_name);
    const uint8_t mode = s.read_only ? kOpenReadDenyNone : kOpenReadWriteDenyNone;
    if (shared_open(s.loaded_file, mode, 1) == 0) {
      s.open_for_reading = true;
    } else {
      s.error_code = kMsgDirFileNotOpened;
    }
  }

  s.end_of_text = false;
  s.text_end = 0;
  if (s.open_for_reading && file_length(s.loaded_file, s.text_end) != 0) s.text_end = 0;
  s.text_end = std::max<int64_t>(s.text_end, 0);
  s.scan_end = 0;
  s.text_start = kBodyStart;
  s.dest_address = FidoAddress{s.default_zone, 0, 0, 0};
  s.orig_address = FidoAddress{s.default_zone, 0, 0, 0};
  if (s.open_for_reading) {
    s.orig_address.net = read_header_word(kOrigNetOffset);
    s.orig_address.node = read_header_word(kOrigNodeOffset);
    s.dest_address.net = read_header_word(kDestNetOffset);
    s.dest_address.node = read_header_word(kDestNodeOffset);
  }
  s.text_pos = kBodyStart;
  if (s.error_code != 0) {
    // Nothing of the message loaded before stays: with no file open the header fields
    // read as empty and zero, and the date and time are cleared here.
    s.date_text.clear();
    s.time_text.clear();
    return;
  }

  if (!parse_header_date()) {
    s.date_text = kUnreadableDateText;
    s.time_text = kUnreadableTimeText;
  }
  scan_body();
  if (s.scan_end == 0) s.scan_end = s.text_end;
  s.text_end = s.scan_end;
  s.text_pos = kBodyStart;
  s.end_of_text = false;
  line_continues = false;
}

// Finds the body's closing NUL and completes the addresses from every INTL, TOPT and
// FMPT control line before it, wherever in the body they stand.
void MsgDirBase::scan_body() {
  State& s = *state_;
  std::string line;
  auto finish_line = [this, &line]() {
    std::string_view text = line;
    if (!text.empty() && text.front() == kLineFeed) text.remove_prefix(1);
    if (!text.empty() && text.front() == kSoh) process_kludge_line(text);
    line.clear();
  };
  uint8_t chunk[kScanChunkSize];
  for (int64_t pos = kBodyStart; pos < s.text_end && s.scan_end == 0;) {
    const uint16_t want =
        static_cast<uint16_t>(std::min<int64_t>(kScanChunkSize, s.text_end - pos));
    uint16_t got = 0;
    read_bytes_at(pos, chunk, want, got);
    if (got == 0) break;
    for (uint16_t i = 0; i < got; ++i) {
      const char c = static_cast<char>(chunk[i]);
      if (c == '\0') {
        s.scan_end = pos + i;
        break;
      }
      if (c == kCarriageReturn) {
        finish_line();
      } else if (line.size() < kMaxKludgeLength) {
        line.push_back(c);
      }
    }
    pos += got;
  }
  finish_line();
}

void MsgDirBase::rewind_text() {
  State& s = *state_;
  s.text_start = kBodyStart;
  s.text_pos = kBodyStart;
  s.end_of_text = false;
  line_continues = false;
}

// --- Reading the body --------------------------------------------------------------

char MsgDirBase::read_char() {
  State& s = *state_;
  if (s.text_pos < s.text_end) {
    uint8_t byte = 0;
    uint16_t got = 0;
    read_bytes_at(s.text_pos, &byte, 1, got);
    if (got == 1 && byte != 0) {
      ++s.text_pos;
      return static_cast<char>(byte);
    }
  }
  s.end_of_text = true;
  return '\0';
}

bool MsgDirBase::is_end_of_text() {
  return state_->end_of_text;
}
bool MsgDirBase::is_line_continued() {
  return line_continues;
}

std::string MsgDirBase::read_text_line(uint16_t width) {
  State& s = *state_;
  uint8_t buffer[kLineBufferSize];
  uint16_t filled = 0;
  if (s.text_pos >= s.text_end) {
    s.end_of_text = true;
  } else {
    const uint16_t want =
        static_cast<uint16_t>(std::min<int64_t>(kLineBufferSize, s.text_end - s.text_pos));
    read_bytes_at(s.text_pos, buffer, want, filled);
    // A body that ends early (the file shrank after it was loaded) ends the text here
    // rather than leaving the reader on the same position for ever.
    if (filled == 0) s.end_of_text = true;
  }
  // A line is made from the bytes of one read: where they run out the line ends unbroken,
  // as at the end of the body.
  BufferSource source(buffer, filled, s.text_pos);
  std::string line = read_wrapped_line(source, std::min(width, kMaxLineWidth), line_continues);
  s.text_pos = source.position();
  return line;
}

int64_t MsgDirBase::get_text_position() {
  return state_->text_pos;
}
void MsgDirBase::set_text_position(int64_t position) {
  state_->text_pos = position;
}

// --- Walking by number -------------------------------------------------------------

// The walk passes over the high-water mark; only a seek for its very number finds it.
void MsgDirBase::seek_message(uint32_t number) {
  State& s = *state_;
  const int32_t wanted = directory_number(number);
  if (wanted == kHighWaterMarkNumber && is_used(wanted)) {
    s.current_number = wanted;
    return;
  }
  s.current_number = std::max(wanted, kHighWaterMarkNumber + 1) - 1;
  seek_next();
}

void MsgDirBase::seek_next() {
  State& s = *state_;
  int32_t n = std::max(s.current_number, kHighWaterMarkNumber);
  if (n >= kHighestMessageNumber) {
    s.current_number = 0;
    return;
  }
  ++n;
  while (n < kHighestMessageNumber && !is_used(n)) ++n;
  s.current_number = is_used(n) ? n : 0;
}

void MsgDirBase::seek_prev() {
  State& s = *state_;
  int32_t n = s.current_number <= 0 ? 0 : std::min(s.current_number - 1, kHighestMessageNumber);
  while (n > kHighWaterMarkNumber && !is_used(n)) --n;
  s.current_number = n > kHighWaterMarkNumber ? n : 0;
}

// The last message of the walk: the high-water mark is none, even when it is all there is.
uint32_t MsgDirBase::seek_last_message() {
  state_->current_number = kHighestMessageNumber + 1;
  seek_prev();
  return state_->current_number;
}

bool MsgDirBase::seek_found() {
  return state_->current_number != 0;
}

// --- Addressee search --------------------------------------------------------------

void MsgDirBase::start_addressee_search(std::string_view name1, std::string_view name2) {
  State& s = *state_;
  s.search_name_1 = cut_text(upper_case(name1), kToNameMax);
  s.search_name_2 = cut_text(upper_case(name2), kToNameMax);
  s.current_number = 0;
  search_next();
}

void MsgDirBase::search_next() {
  State& s = *state_;
  seek_next();
  while (s.current_number != 0) {
    read_message_header();
    // A message that could not be loaded (gone since the scan) has no recipient to match.
    if (s.error_code == 0) {
      const std::string to = upper_case(get_to_name());
      if ((to == s.search_name_1 || to == s.search_name_2) && !is_received()) return;
    }
    seek_next();
  }
}

bool MsgDirBase::search_found() {
  return seek_found();
}

// --- Maintenance -------------------------------------------------------------------

uint16_t MsgDirBase::delete_message() {
  State& s = *state_;
  close_reading();
  // With no message current there is nothing to delete: "0.msg" and the like are files of
  // other programs.
  if (!is_message_number(s.current_number)) return kDosFileNotFound;
  const uint16_t rc = erase_file(stored_file_name(s.current_number));
  mark_used(s.current_number, false);
  s.numbers.other_names.erase(s.current_number);
  return rc;
}

// The entry of user slot i lies at offset 2*i; slots beyond the file read as 0.
uint32_t MsgDirBase::get_last_read(int32_t user_index) {
  if (user_index < 0) return 0;
  const int64_t offset = int64_t{user_index} * kLastReadEntryWidth;
  if (offset + kLastReadEntryWidth > INT32_MAX) return 0;
  const std::string name = state_->base_directory + kLastReadFileName;
  if (file_size_by_name(name) < offset + kLastReadEntryWidth) return 0;
  uint8_t bytes[kLastReadEntryWidth] = {};
  if (read_file_at(name, bytes, kLastReadEntryWidth, static_cast<int32_t>(offset)) != 0) return 0;
  return get_u16(bytes);
}

void MsgDirBase::set_last_read(int32_t user_index, uint32_t value) {
  if (user_index < 0) return;
  const int64_t offset = int64_t{user_index} * kLastReadEntryWidth;
  if (offset + kLastReadEntryWidth > INT32_MAX) return;
  const int32_t end = static_cast<int32_t>(offset + kLastReadEntryWidth);
  const std::string name = state_->base_directory + kLastReadFileName;
  if (file_size_by_name(name) < end) (void)extend_file(name, end);
  uint8_t bytes[kLastReadEntryWidth] = {};
  if (read_file_at(name, bytes, kLastReadEntryWidth, static_cast<int32_t>(offset)) != 0) return;
  put_u16(bytes, static_cast<uint16_t>(value));
  (void)write_file_at(name, bytes, kLastReadEntryWidth, static_cast<int32_t>(offset));
}

}  // namespace quelp
