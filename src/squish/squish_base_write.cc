// SquishBase, writing side: starting a message, the header setters, the control
// information and text collected in memory, and save_message, which appends the message
// as a new frame under the base lock: frame, link, index record, base header, in that
// order, so that a save stopped at any step leaves every earlier message readable.
#include <algorithm>
#include <array>
#include <vector>

#include "msgbase/netmail_address_lines.h"
#include "squish/squish_base.h"
#include "squish/squish_base_state.h"
#include "squish/squish_hash.h"
#include "support/date_time.h"
#include "support/file_steps.h"
#include "support/little_endian.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr uint32_t kHeadBytes = static_cast<uint32_t>(squish_frame_header_layout::kSize);
constexpr uint32_t kMessageHeaderBytes = static_cast<uint32_t>(squish_message_header_layout::kSize);

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The two digits of a text from pos on, as a number; 0 where there are none.
uint16_t two_digit_field(std::string_view text, size_t pos) {
  return static_cast<uint16_t>(
      read_trimmed_number(pos < text.size() ? text.substr(pos, 2) : std::string_view()));
}

// The date and time of the date text MM-DD-YY and time text HH:MM or HH:MM:SS.
DateTimeParts written_parts(std::string_view date_text, std::string_view time_text) {
  DateTimeParts parts = parse_date_time_texts(date_text, time_text);
  if (time_text.size() >= 8 && time_text[5] == ':') parts.second = two_digit_field(time_text, 6);
  return parts;
}

// The header's date text as FidoNet writes it: "DD Mon YY  HH:MM:SS".
std::string ftsc_date_text(const DateTimeParts& p) {
  auto two = [](uint16_t v) { return pad_left(long_to_text(v % 100), '0', 2); };
  return two(p.day) + " " + month_abbreviation(static_cast<int16_t>(p.month)) + " " + two(p.year) +
         "  " + two(p.hour) + ":" + two(p.minute) + ":" + two(p.second);
}

}  // namespace

void SquishBase::set_attribute(uint32_t mask, bool on) {
  uint32_t& attribute = state_->header.attribute;
  attribute = on ? (attribute | mask) : (attribute & ~mask);
}

bool SquishBase::has_attribute(uint32_t mask) const {
  return (state_->header.attribute & mask) != 0;
}

void SquishBase::start_new_message() {
  SquishBaseState& s = *state_;
  s.header = SquishMessageHeader{};
  s.header_loaded = false;
  s.control.clear();
  s.text.clear();
  const PackedDosTime now = now_packed();
  s.date_text = packed_date_text(now);
  s.time_text = packed_time_text(now);
  line_continues = false;
  s.writing = true;
}

void SquishBase::set_from_name(std::string_view name) {
  state_->header.from = cut_text(name, squish_limits::kName);
}
void SquishBase::set_to_name(std::string_view name) {
  state_->header.to = cut_text(name, squish_limits::kName);
}
void SquishBase::set_subject(std::string_view subject) {
  state_->header.subject = cut_text(subject, squish_limits::kSubject);
}
// A netmail message keeps its addresses in the header and, for the tossers that read
// the text's lines, in the control information too (INTL once both zones are known,
// FMPT and TOPT for points), added as each address is set.
void SquishBase::set_orig_address(const FidoAddress& address) {
  SquishBaseState& s = *state_;
  s.header.orig = address;
  add_address_lines(AddressSide::kOrigin);
}
void SquishBase::set_dest_address(const FidoAddress& address) {
  SquishBaseState& s = *state_;
  s.header.dest = address;
  add_address_lines(AddressSide::kDestination);
}

void SquishBase::add_address_lines(AddressSide side) {
  SquishBaseState& s = *state_;
  if (!s.writing || s.mail_kind != kMailKindNetmail) return;
  for (const std::string& line : netmail_address_lines(side, s.header.dest, s.header.orig)) {
    s.control += line;
  }
}
void SquishBase::set_date_text(std::string_view date) {
  state_->date_text = cut_text(date, squish_limits::kDateText);
}
void SquishBase::set_time_text(std::string_view time) {
  state_->time_text = cut_text(time, squish_limits::kTimeText);
}
// A Squish header has no cost field.
void SquishBase::set_cost(uint16_t) {}
void SquishBase::set_reply_to(uint32_t number) {
  state_->header.reply_to = number;
}
void SquishBase::set_first_reply(uint32_t number) {
  state_->header.replies[0] = number;
}

void SquishBase::set_local(bool on) {
  set_attribute(kSquishAttrLocal, on);
}
void SquishBase::set_received(bool on) {
  set_attribute(kSquishAttrRead, on);
}
void SquishBase::set_private(bool on) {
  set_attribute(kSquishAttrPrivate, on);
}
void SquishBase::set_crash(bool on) {
  set_attribute(kSquishAttrCrash, on);
}
void SquishBase::set_kill_sent(bool on) {
  set_attribute(kSquishAttrKillSent, on);
}
void SquishBase::set_sent(bool on) {
  set_attribute(kSquishAttrSent, on);
}
void SquishBase::set_file_attach(bool on) {
  set_attribute(kSquishAttrFileAttach, on);
}
void SquishBase::set_return_receipt_request(bool on) {
  set_attribute(kSquishAttrReturnReceiptRequest, on);
}
void SquishBase::set_audit_request(bool on) {
  set_attribute(kSquishAttrAuditRequest, on);
}
void SquishBase::set_is_return_receipt(bool on) {
  set_attribute(kSquishAttrIsReturnReceipt, on);
}
void SquishBase::set_file_request(bool on) {
  set_attribute(kSquishAttrFileRequest, on);
}

void SquishBase::write_char(char c) {
  SquishBaseState& s = *state_;
  if (c == kCr) {
    line_continues = false;
  } else if (c != kLf) {
    line_continues = true;
  }
  if (s.writing) s.text.push_back(c);
}

void SquishBase::write_text(std::string_view text) {
  for (char c : text) write_char(c);
}

void SquishBase::write_text_line(std::string_view text) {
  write_text(text);
  write_char(kCr);
}

void SquishBase::write_kludge_line(std::string_view text) {
  SquishBaseState& s = *state_;
  if (!s.writing) return;
  std::string_view line = text;
  if (!line.empty() && line.front() == kSoh) line.remove_prefix(1);
  // The control information is one run of ^A-led lines: no line ends inside it.
  while (!line.empty() && (line.back() == kCr || line.back() == kLf)) line.remove_suffix(1);
  if (line.empty()) return;
  // The address lines come from the addresses themselves.
  if (starts_with(line, "INTL") || starts_with(line, "TOPT") || starts_with(line, "FMPT")) return;
  s.control.push_back(kSoh);
  s.control.append(line);
}

// Writes the new frame at end_frame: its frame header, message header, control
// information and text. Nothing points at it yet.
uint16_t SquishBase::append_frame(std::string_view control, uint32_t& frame_offset) {
  SquishBaseState& s = *state_;
  const uint32_t length = kMessageHeaderBytes + static_cast<uint32_t>(control.size()) +
                          static_cast<uint32_t>(s.text.size());
  frame_offset = s.base_header.end_frame;
  SquishFrameHeader frame;
  frame.id = kSquishFrameId;
  frame.prev_frame = s.base_header.last_frame;
  frame.frame_length = length;
  frame.msg_length = length;
  frame.clen = static_cast<uint32_t>(control.size());
  frame.frame_type = kSquishFrameNormal;
  std::vector<uint8_t> bytes(kHeadBytes + kMessageHeaderBytes);
  encode_squish_frame_header(frame, bytes);
  encode_squish_message_header(s.header, std::span<uint8_t>(bytes).subspan(kHeadBytes));
  bytes.insert(bytes.end(), control.begin(), control.end());
  bytes.insert(bytes.end(), s.text.begin(), s.text.end());
  uint16_t code = seek_file(s.data_file, frame_offset);
  for (size_t at = 0; code == 0 && at < bytes.size(); at += squish_limits::kWriteChunk) {
    const size_t n = std::min(squish_limits::kWriteChunk, bytes.size() - at);
    code = file_steps::write(s.data_file, bytes.data() + at, static_cast<uint16_t>(n));
  }
  s.frame = frame;
  return code;
}

// Makes the frame the successor of last_frame, whose frame header must be one.
uint16_t SquishBase::link_frame(uint32_t frame_offset) {
  SquishBaseState& s = *state_;
  const uint32_t last = s.base_header.last_frame;
  std::array<uint8_t, squish_frame_header_layout::kSize> head{};
  uint16_t code = file_steps::seek_and_read(s.data_file, last, head.data(), head.size());
  SquishFrameHeader previous;
  if (code == 0) decode_squish_frame_header(head, previous);
  if (code == kDosReadPastEnd || (code == 0 && previous.id != kSquishFrameId)) {
    code = kSquishInvalidData;
  }
  if (code != 0) return code;
  std::array<uint8_t, 4> next{};
  put_u32(next.data(), frame_offset);
  return file_steps::seek_and_write(s.data_file,
                                    int64_t{last} + squish_frame_header_layout::kNextFrame,
                                    next.data(), next.size());
}

uint16_t SquishBase::store_index_record(uint32_t frame_offset) {
  SquishBaseState& s = *state_;
  uint32_t hash = squish_name_hash(s.header.to);
  if (has_attribute(kSquishAttrRead)) hash |= kSquishHashReadBit;
  std::array<uint8_t, squish_index_record_layout::kSize> record{};
  encode_squish_index_record(SquishIndexRecord{frame_offset, s.header.uid, hash}, record);
  const int64_t at = int64_t{s.base_header.num_msg} * squish_index_record_layout::kSize;
  uint16_t code = file_steps::seek_and_write(s.index_file, at, record.data(), record.size());
  if (code == 0) code = sync_file(s.index_file);
  return code;
}

// After a failed save: the link back as it was, and whatever the save appended beyond
// the base's own ends cut off. Best effort, the save's code is the one reported. The
// ends are end_frame and num_msg's slot, never the sizes alone: another writer may be
// filling a frame or slot it took below them.
void SquishBase::undo_save(int64_t data_size, int64_t index_size, uint32_t previous_next,
                           bool linked) {
  SquishBaseState& s = *state_;
  if (linked) {
    std::array<uint8_t, 4> next{};
    put_u32(next.data(), previous_next);
    (void)file_steps::seek_and_write(
        s.data_file, int64_t{s.base_header.last_frame} + squish_frame_header_layout::kNextFrame,
        next.data(), next.size());
  }
  auto cut_back = [](DiskFile& file, int64_t keep) {
    int64_t now = 0;
    if (file_length(file, now) == 0 && now > keep) (void)truncate_file(file, keep);
    (void)sync_file(file);
  };
  cut_back(s.data_file, std::max<int64_t>(data_size, s.base_header.end_frame));
  cut_back(
      s.index_file,
      std::max<int64_t>(index_size, int64_t{s.base_header.num_msg} *
                                        static_cast<int64_t>(squish_index_record_layout::kSize)));
}

uint16_t SquishBase::save_message() {
  SquishBaseState& s = *state_;
  if (!s.writing) return kSquishNoMessage;
  if (line_continues) write_char(kCr);
  if (!s.data_file.is_open || !s.index_file.is_open) return kDosFileNotOpen;
  SquishMessageHeader& h = s.header;
  const DateTimeParts written = written_parts(s.date_text, s.time_text);
  h.attribute |= kSquishAttrUid;
  h.date_written = pack_dos_time(written);
  h.date_arrived = now_packed();
  h.ftsc_date = ftsc_date_text(written);
  const std::string& control = s.control;

  // Without the lock the message stays started: a later save may still store it.
  if (!lock_base()) return kSquishLockFailed;
  SquishBaseHeader& b = s.base_header;
  int64_t data_size = -1;
  int64_t index_size = -1;
  uint16_t code = 0;
  if (file_length(s.data_file, data_size) != 0 || file_length(s.index_file, index_size) != 0) {
    code = kDosFileNotOpen;
  }
  const int64_t frame_bytes = int64_t{kHeadBytes} + kMessageHeaderBytes +
                              static_cast<int64_t>(control.size() + s.text.size());
  // A header of another layout, a frame list with one end only, or an end inside the
  // base header: writing there would break what the base holds.
  if (code == 0 && (!b.is_known_layout() || (b.begin_frame == 0) != (b.last_frame == 0) ||
                    b.end_frame < kSquishBaseHeaderLen ||
                    (b.last_frame != 0 && b.last_frame < kSquishBaseHeaderLen))) {
    code = kSquishInvalidData;
  }
  if (code == 0 &&
      (b.end_frame > data_size + squish_limits::kDataEndSlack ||
       b.num_msg > index_size / static_cast<int64_t>(squish_index_record_layout::kSize) +
                       squish_limits::kIndexSlotSlack)) {
    code = kSquishInvalidData;
  }
  if (code == 0 && (b.end_frame + frame_bytes > squish_limits::kOffsetEnd ||
                    b.num_msg == UINT32_MAX || b.uid == 0 || b.uid == UINT32_MAX)) {
    code = kSquishBaseFull;
  }
  uint32_t previous_next = 0;
  if (code == 0 && b.last_frame != 0) {
    std::array<uint8_t, 4> next{};
    code = file_steps::seek_and_read(s.data_file,
                                     int64_t{b.last_frame} + squish_frame_header_layout::kNextFrame,
                                     next.data(), next.size());
    if (code == kDosReadPastEnd) code = kSquishInvalidData;
    previous_next = get_u32(next.data());
  }
  h.uid = b.uid;
  uint32_t frame_offset = 0;
  bool linked = false;
  if (code == 0) code = append_frame(control, frame_offset);
  if (code == 0 && b.last_frame != 0) {
    code = link_frame(frame_offset);
    linked = code == 0;
  }
  // Frame and link on disk before the index record: only the base header, written
  // last, makes the message count. (A link that reached the disk without its frame
  // points behind end_frame, where the next save writes its own frame and link.)
  if (code == 0) code = sync_file(s.data_file);
  if (code == 0) code = store_index_record(frame_offset);
  if (code == 0) {
    SquishBaseHeader updated = b;
    ++updated.num_msg;
    updated.high_msg = updated.num_msg;
    ++updated.uid;
    if (updated.begin_frame == 0) updated.begin_frame = frame_offset;
    updated.last_frame = frame_offset;
    updated.end_frame = static_cast<uint32_t>(int64_t{frame_offset} + frame_bytes);
    std::swap(updated, b);
    code = write_base_header();
    if (code == 0) code = sync_file(s.data_file);
    if (code != 0) {
      // The header as it was, on disk too, before the frame goes again.
      std::swap(updated, b);
      (void)write_base_header();
    }
  }
  if (code == 0) {
    s.writing = false;
    s.saved_number = b.num_msg;
    s.current_number = b.num_msg;
    s.header_loaded = true;
    s.loaded_number = b.num_msg;
  } else {
    undo_save(data_size, index_size, previous_next, linked);
    s.writing = false;
    s.header_loaded = false;
  }
  unlock_base();
  return code;
}

}  // namespace quelp
