// SquishBase, reading side: stepping through the index, loading a frame's message header
// and control information, the body as control lines and then text, the addressee
// search and header rewrites. Every offset and length taken from the files is checked
// against the files before it is used: a damaged base reads as fewer messages, never as
// a crash or an endless walk.
#include <algorithm>
#include <array>

#include "msgbase/line_wrapping.h"
#include "squish/squish_base.h"
#include "squish/squish_base_state.h"
#include "squish/squish_hash.h"
#include "support/date_time.h"
#include "support/file_steps.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr uint16_t kMaxLineWidth = 255;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr int64_t kHeadBytes = static_cast<int64_t>(squish_frame_header_layout::kSize);
constexpr int64_t kMessageHeaderBytes = static_cast<int64_t>(squish_message_header_layout::kSize);

// The control information as lines of the body: each ^A-led piece up to the next ^A (or
// the NUL that may end it), with any CR or LF in it dropped, ended by CR.
std::string control_as_lines(std::string_view control) {
  std::string lines;
  std::string line;
  auto flush = [&] {
    if (!line.empty() && line != std::string(1, kSoh)) lines += line + kCr;
    line.clear();
  };
  for (char c : control) {
    if (c == '\0') break;
    if (c == kSoh) flush();
    if (c != kCr && c != kLf) line.push_back(c);
  }
  flush();
  return lines;
}

}  // namespace

// Makes the index record of message `number` available in entry (entry_found); a slot
// beyond the index, or one not read, counts as absent.
uint16_t SquishBase::load_index_entry(int64_t number) {
  SquishBaseState& s = *state_;
  constexpr int64_t kRecord = static_cast<int64_t>(squish_index_record_layout::kSize);
  s.entry_found = false;
  if (number < 1 || number > highest_number()) return 0;
  const int64_t held = static_cast<int64_t>(s.index_cache.size()) / kRecord;
  if (s.index_cache_first < 0 || number < s.index_cache_first ||
      number >= s.index_cache_first + held) {
    s.index_cache.assign(squish_limits::kIndexWindow * kRecord, 0);
    s.index_cache_first = number;
    uint16_t got = 0;
    uint16_t code = seek_file(s.index_file, (number - 1) * kRecord);
    if (code == 0) {
      code = shared_read(s.index_file, s.index_cache.data(),
                         static_cast<uint16_t>(s.index_cache.size()), got);
    }
    s.index_cache.resize(code == 0 ? got - got % kRecord : 0);
    if (code != 0) {
      s.index_cache_first = -1;
      return code;
    }
    if (number >= s.index_cache_first + static_cast<int64_t>(s.index_cache.size()) / kRecord) {
      return 0;
    }
  }
  const size_t at = static_cast<size_t>((number - s.index_cache_first) * kRecord);
  s.entry_found =
      decode_squish_index_record(std::span<const uint8_t>(s.index_cache).subspan(at), s.entry);
  return 0;
}

// Reads the frame header at offset into frame (and with whole_header the message header
// into header): 13 when it is no whole frame of a message inside the data file.
uint16_t SquishBase::load_frame_at(uint32_t offset, bool whole_header) {
  SquishBaseState& s = *state_;
  int64_t size = 0;
  uint16_t code = file_length(s.data_file, size);
  if (code != 0) return code;
  if (offset < kSquishBaseHeaderLen || offset + kHeadBytes + kMessageHeaderBytes > size) {
    return kSquishInvalidData;
  }
  std::array<uint8_t, squish_frame_header_layout::kSize + squish_message_header_layout::kSize>
      bytes{};
  const uint16_t count = static_cast<uint16_t>(whole_header ? bytes.size() : kHeadBytes);
  code = file_steps::seek_and_read(s.data_file, offset, bytes.data(), count);
  if (code != 0) return code;
  SquishFrameHeader frame;
  decode_squish_frame_header(bytes, frame);
  // Free frames, frames being updated and compressed ones hold no message to read; nor
  // does a frame whose message the file does not hold whole.
  if (frame.id != kSquishFrameId || frame.frame_type != kSquishFrameNormal ||
      frame.msg_length < kMessageHeaderBytes || frame.msg_length > frame.frame_length ||
      offset + kHeadBytes + frame.frame_length > squish_limits::kOffsetEnd ||
      offset + kHeadBytes + frame.msg_length > size) {
    return kSquishInvalidData;
  }
  s.frame = frame;
  if (whole_header) {
    decode_squish_message_header(std::span<const uint8_t>(bytes).subspan(kHeadBytes), s.header);
  }
  return 0;
}

// A message is there when its index slot is filled and names a frame holding a message.
bool SquishBase::message_present(int64_t number) {
  SquishBaseState& s = *state_;
  last_error_ = load_index_entry(number);
  if (!s.entry_found || s.entry.frame_offset == 0) return false;
  return load_frame_at(s.entry.frame_offset, false) == 0;
}

void SquishBase::seek_message(uint32_t number) {
  state_->current_number = std::max<int64_t>(int64_t{number} - 1, 0);
  seek_next();
}

void SquishBase::seek_next() {
  SquishBaseState& s = *state_;
  const int64_t highest = highest_number();
  if (s.current_number < 0) s.current_number = 0;
  last_error_ = 0;
  if (s.current_number <= highest) ++s.current_number;
  while (s.current_number <= highest && !message_present(s.current_number)) ++s.current_number;
}

void SquishBase::seek_prev() {
  SquishBaseState& s = *state_;
  const int64_t highest = highest_number();
  if (s.current_number > highest + 1) s.current_number = highest + 1;
  last_error_ = 0;
  if (s.current_number >= 1) --s.current_number;
  while (s.current_number >= 1 && !message_present(s.current_number)) --s.current_number;
}

bool SquishBase::seek_found() {
  const int64_t n = state_->current_number;
  return n >= 1 && n <= highest_number();
}

bool SquishBase::search_found() {
  return seek_found();
}

uint32_t SquishBase::seek_last_message() {
  seek_message(highest_message_number());
  if (!seek_found()) seek_prev();
  return seek_found() ? static_cast<uint32_t>(state_->current_number) : 0;
}

uint32_t SquishBase::get_position() {
  return static_cast<uint32_t>(std::max<int64_t>(state_->current_number, 0));
}

void SquishBase::set_position(uint32_t position) {
  state_->current_number = position;
}

void SquishBase::read_message_header() {
  SquishBaseState& s = *state_;
  s.writing = false;
  last_error_ = 0;
  line_continues = false;
  s.header = SquishMessageHeader{};
  s.date_text.clear();
  s.time_text.clear();
  s.control_lines.clear();
  s.header_loaded = false;
  s.text_start = s.text_end = s.text_pos = 0;
  if (!seek_found()) return;
  uint16_t code = load_index_entry(s.current_number);
  if (code == 0 && (!s.entry_found || s.entry.frame_offset == 0)) code = kSquishInvalidData;
  if (code == 0) code = load_frame_at(s.entry.frame_offset, true);
  if (code != 0) {
    s.header = SquishMessageHeader{};
    last_error_ = code;
    return;
  }
  const int64_t body = int64_t{s.entry.frame_offset} + kHeadBytes + kMessageHeaderBytes;
  const int64_t room = int64_t{s.frame.msg_length} - kMessageHeaderBytes;
  const int64_t clen = std::min<int64_t>(s.frame.clen, room);
  std::string control(static_cast<size_t>(std::min<int64_t>(clen, squish_limits::kControlRead)),
                      '\0');
  uint16_t got = 0;
  code = seek_file(s.data_file, body);
  if (code == 0 && !control.empty()) {
    code = shared_read(s.data_file, control.data(), static_cast<uint16_t>(control.size()), got);
  }
  control.resize(code == 0 ? got : 0);
  last_error_ = code;
  s.control_lines = control_as_lines(control);
  s.text_start = body + clen;
  s.text_end = body + room;
  const DateTimeParts written = unpack_dos_time(s.header.date_written);
  s.date_text = format_date_time("MM-DD-YY", written);
  s.time_text = format_date_time("HH:II", written);
  s.header_loaded = true;
  s.loaded_number = s.current_number;
  rewind_text();
}

void SquishBase::rewind_text() {
  SquishBaseState& s = *state_;
  line_continues = false;
  const int64_t lines = static_cast<int64_t>(s.control_lines.size());
  s.text_pos = lines > 0 ? -lines : s.text_start;
}

bool SquishBase::refill_window() {
  SquishBaseState& s = *state_;
  s.window.resize(squish_limits::kTextWindow);
  s.window_start = s.text_pos;
  const int64_t wanted =
      std::min<int64_t>(static_cast<int64_t>(s.window.size()), s.text_end - s.text_pos);
  uint16_t got = 0;
  uint16_t code = seek_file(s.data_file, s.text_pos);
  if (code == 0)
    code = shared_read(s.data_file, s.window.data(), static_cast<uint16_t>(wanted), got);
  s.window.resize(code == 0 ? got : 0);
  last_error_ = code;
  return !s.window.empty();
}

char SquishBase::read_char() {
  SquishBaseState& s = *state_;
  const int64_t lines = static_cast<int64_t>(s.control_lines.size());
  if (s.text_pos < -lines) s.text_pos = lines > 0 ? -lines : s.text_start;
  if (s.text_pos < 0) {
    const char c = s.control_lines[static_cast<size_t>(lines + s.text_pos)];
    ++s.text_pos;
    if (s.text_pos == 0) s.text_pos = s.text_start;
    return c;
  }
  if (s.text_pos < s.text_start || s.text_pos >= s.text_end) return 0;
  const bool in_window = s.window_start >= 0 && s.text_pos >= s.window_start &&
                         s.text_pos < s.window_start + static_cast<int64_t>(s.window.size());
  if (!in_window && !refill_window()) {
    // The data file ends before the text the frame claims: the text ends here.
    if (last_error_ == 0) last_error_ = kDosReadPastEnd;
    s.text_end = s.text_pos;
    return 0;
  }
  const char c = static_cast<char>(s.window[static_cast<size_t>(s.text_pos - s.window_start)]);
  ++s.text_pos;
  return c;
}

bool SquishBase::is_end_of_text() {
  const SquishBaseState& s = *state_;
  if (s.text_pos < 0) return false;
  return s.text_pos < s.text_start || s.text_pos >= s.text_end;
}

std::string SquishBase::read_text_line(uint16_t width) {
  SquishBaseState& s = *state_;
  class Source : public WrapSource {
   public:
    Source(SquishBase& base, SquishBaseState& state) : base_(base), state_(state) {}
    bool at_end() override { return base_.is_end_of_text(); }
    char take() override { return base_.read_char(); }
    int64_t position() override { return state_.text_pos; }
    void set_position(int64_t position) override { state_.text_pos = position; }

   private:
    SquishBase& base_;
    SquishBaseState& state_;
  } source(*this, s);
  return read_wrapped_line(source, std::min(width, kMaxLineWidth), line_continues);
}

bool SquishBase::is_line_continued() {
  return line_continues;
}

void SquishBase::start_addressee_search(std::string_view name1, std::string_view name2) {
  SquishBaseState& s = *state_;
  s.search_name_1 = cut_text(name1, squish_limits::kSearchName);
  s.search_name_2 = cut_text(name2, squish_limits::kSearchName);
  s.current_number = 0;
  search_next();
}

// The next message addressed to either name (in any case) that its recipient has not
// read; the index's hashes pick the candidates, the headers decide.
void SquishBase::search_next() {
  SquishBaseState& s = *state_;
  const uint32_t hash_1 = squish_name_hash(s.search_name_1);
  const uint32_t hash_2 = squish_name_hash(s.search_name_2);
  const std::string wanted_1 = upper_case(s.search_name_1);
  const std::string wanted_2 = upper_case(s.search_name_2);
  const int64_t highest = highest_number();
  if (s.current_number < 0) s.current_number = 0;
  while (s.current_number <= highest) {
    ++s.current_number;
    if (s.current_number > highest) break;
    if (load_index_entry(s.current_number) != 0 || !s.entry_found) continue;
    const uint32_t hash = s.entry.hash & ~kSquishHashReadBit;
    if (s.entry.frame_offset == 0 || (hash != hash_1 && hash != hash_2)) continue;
    read_message_header();
    if (!s.header_loaded || is_received()) continue;
    const std::string name = upper_case(s.header.to);
    if (name == wanted_1 || name == wanted_2) return;
  }
  s.header_loaded = false;
}

// Writes the loaded message's header fields back into its frame, and its index record's
// hash with the read bit as the attributes now say, under the lock.
void SquishBase::rewrite_header() {
  SquishBaseState& s = *state_;
  last_error_ = 0;
  if (!s.header_loaded || s.loaded_number != s.current_number) {
    last_error_ = kSquishNoMessage;
    return;
  }
  const uint32_t offset = s.entry.frame_offset;
  if (!lock_base()) {
    last_error_ = kSquishLockFailed;
    return;
  }
  uint16_t code = load_index_entry(s.current_number);
  // Another program may have packed the base meanwhile: the slot must still be this frame.
  if (code == 0 && (!s.entry_found || s.entry.frame_offset != offset)) code = kSquishNoMessage;
  if (code == 0) {
    std::array<uint8_t, squish_message_header_layout::kSize> bytes{};
    encode_squish_message_header(s.header, bytes);
    code = file_steps::seek_and_write(s.data_file, int64_t{offset} + kHeadBytes, bytes.data(),
                                      bytes.size());
  }
  if (code == 0) code = sync_file(s.data_file);
  if (code == 0) {
    SquishIndexRecord record = s.entry;
    record.hash = squish_name_hash(s.header.to) | (is_received() ? kSquishHashReadBit : 0);
    std::array<uint8_t, squish_index_record_layout::kSize> bytes{};
    encode_squish_index_record(record, bytes);
    code = file_steps::seek_and_write(s.index_file,
                                      (s.current_number - 1) * static_cast<int64_t>(bytes.size()),
                                      bytes.data(), bytes.size());
    if (code == 0) code = sync_file(s.index_file);
    s.index_cache_first = -1;
  }
  last_error_ = code;
  unlock_base();
}

uint16_t SquishBase::delete_message() {
  last_error_ = kSquishNotSupported;
  return kSquishNotSupported;
}

std::string SquishBase::get_from_name() {
  return state_->header.from;
}
std::string SquishBase::get_to_name() {
  return state_->header.to;
}
std::string SquishBase::get_subject() {
  return state_->header.subject;
}
uint16_t SquishBase::get_cost() {
  return 0;
}
std::string SquishBase::get_date_text() {
  return state_->date_text;
}
std::string SquishBase::get_time_text() {
  return state_->time_text;
}
uint32_t SquishBase::get_reply_to() {
  return state_->header.reply_to;
}
uint32_t SquishBase::get_first_reply() {
  return state_->header.replies[0];
}
uint32_t SquishBase::get_message_number() {
  const SquishBaseState& s = *state_;
  return s.header_loaded ? static_cast<uint32_t>(s.loaded_number) : 0;
}
FidoAddress SquishBase::get_orig_address() {
  return state_->header.orig;
}
FidoAddress SquishBase::get_dest_address() {
  return state_->header.dest;
}

bool SquishBase::is_local() {
  return has_attribute(kSquishAttrLocal);
}
bool SquishBase::is_crash() {
  return has_attribute(kSquishAttrCrash);
}
bool SquishBase::is_kill_sent() {
  return has_attribute(kSquishAttrKillSent);
}
bool SquishBase::is_sent() {
  return has_attribute(kSquishAttrSent);
}
bool SquishBase::is_file_attach() {
  return has_attribute(kSquishAttrFileAttach);
}
bool SquishBase::is_return_receipt_request() {
  return has_attribute(kSquishAttrReturnReceiptRequest);
}
bool SquishBase::is_audit_request() {
  return has_attribute(kSquishAttrAuditRequest);
}
bool SquishBase::is_return_receipt() {
  return has_attribute(kSquishAttrIsReturnReceipt);
}
bool SquishBase::is_file_request() {
  return has_attribute(kSquishAttrFileRequest);
}
bool SquishBase::is_received() {
  return has_attribute(kSquishAttrRead);
}
bool SquishBase::is_private() {
  return has_attribute(kSquishAttrPrivate);
}
// A message in the index is never a deleted one: deleting takes it out of the index.
bool SquishBase::is_deleted() {
  return false;
}

int64_t SquishBase::get_text_position() {
  return state_->text_pos;
}
void SquishBase::set_text_position(int64_t position) {
  if (!state_->writing) state_->text_pos = position;
}

}  // namespace quelp
