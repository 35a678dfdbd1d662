// JamBase, writing side: starting a message, the header setters, text collected in
// memory (spilled to a temporary file beyond 4000 characters), control lines turned
// into subfields, and save_message, which appends the message under the base lock.
#include <algorithm>
#include <cstring>

#include "jam/jam_base.h"
#include "jam/jam_base_state.h"
#include "jam/jam_crc.h"
#include "jam/jam_io.h"
#include "jam/jam_subfield.h"
#include "support/date_time.h"
#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr size_t kPidValue = 40;
constexpr size_t kMsgidValue = 100;
constexpr size_t kReplyValue = 100;
constexpr size_t kSubfieldValue = 255;
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The characters of text from pos on, at most n of them; empty past the end.
std::string_view piece(std::string_view text, size_t pos, size_t n = std::string_view::npos) {
  return pos < text.size() ? text.substr(pos, n) : std::string_view();
}

// A control line's value: leading colons, then blanks at both ends removed.
std::string clean_value(std::string_view text) {
  return trim_both(trim_leading(text, ':'), ' ');
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

uint32_t message_type_bit(uint8_t mail_kind) {
  switch (mail_kind) {
    case 0:
      return kJamAttrTypeLocal;
    case 1:
      return kJamAttrTypeEcho;
    case 2:
      return kJamAttrTypeNetmail;
    default:
      return 0;
  }
}

}  // namespace

void JamBase::set_attribute(uint32_t mask, bool on) {
  uint32_t& attribute = state_->header.attribute;
  attribute = on ? (attribute | mask) : (attribute & ~mask);
}

bool JamBase::has_attribute(uint32_t mask) {
  return (state_->header.attribute & mask) != 0;
}

void JamBase::discard_message() {
  JamBaseState& s = *state_;
  if (s.spill_file.is_open || !s.spill_file.path.empty()) {
    (void)jam_io::close(s.spill_file);
    if (!s.spill_file.path.empty()) (void)erase_file(s.spill_file.path);
    s.spill_file.path.clear();
  }
  s.writing = false;
}

void JamBase::start_new_message() {
  JamBaseState& s = *state_;
  discard_message();
  s.buffer_start = 0;
  s.text_pos = 0;
  s.buffer_count = 0;  // the buffer no longer holds a window of the text file
  std::memset(header_buffer_.get(), 0, jam_limits::kHeaderBuffer);
  s.header = JamMessageHeader{};
  s.header.msgid_crc = 0xFFFFFFFF;
  s.header.reply_crc = 0xFFFFFFFF;
  s.header.password_crc = 0xFFFFFFFF;
  s.header_loaded = false;
  s.to_name.clear();
  s.from_name.clear();
  s.subject.clear();
  s.orig_address = FidoAddress{};
  s.dest_address = FidoAddress{};
  const PackedDosTime now = now_packed();
  s.date_text = packed_date_text(now);
  s.time_text = cut_text(packed_time_text(now), jam_limits::kTimeText);
  s.writing = true;
  s.write_error = 0;
}

void JamBase::set_from_name(std::string_view name) {
  state_->from_name = cut_text(name, jam_limits::kWrittenName);
}
void JamBase::set_to_name(std::string_view name) {
  state_->to_name = cut_text(name, jam_limits::kWrittenName);
}
void JamBase::set_subject(std::string_view subject) {
  state_->subject = cut_text(subject, jam_limits::kSubject);
}
void JamBase::set_orig_address(const FidoAddress& address) {
  state_->orig_address = address;
}
void JamBase::set_dest_address(const FidoAddress& address) {
  state_->dest_address = address;
}
void JamBase::set_date_text(std::string_view date) {
  state_->date_text = cut_text(date, jam_limits::kDateText);
}
void JamBase::set_time_text(std::string_view time) {
  state_->time_text = cut_text(time, jam_limits::kTimeText);
}
void JamBase::set_cost(uint16_t cost) {
  state_->header.cost = cost;
}
void JamBase::set_reply_to(uint32_t number) {
  state_->header.reply_to = number;
}
void JamBase::set_first_reply(uint32_t number) {
  state_->header.reply_first = number;
}
void JamBase::set_next_reply(uint32_t number) {
  state_->header.reply_next = number;
}

void JamBase::set_local(bool on) {
  set_attribute(kJamAttrLocal, on);
}
void JamBase::set_received(bool on) {
  set_attribute(kJamAttrReceived, on);
}
void JamBase::set_private(bool on) {
  set_attribute(kJamAttrPrivate, on);
}
void JamBase::set_crash(bool on) {
  set_attribute(kJamAttrCrash, on);
}
void JamBase::set_kill_sent(bool on) {
  set_attribute(kJamAttrKillSent, on);
}
void JamBase::set_sent(bool on) {
  set_attribute(kJamAttrSent, on);
}
void JamBase::set_file_attach(bool on) {
  set_attribute(kJamAttrFileAttach, on);
}
void JamBase::set_return_receipt_request(bool on) {
  set_attribute(kJamAttrReturnReceiptRequest, on);
}
void JamBase::set_audit_request(bool on) {
  set_attribute(kJamAttrAuditRequest, on);
}
void JamBase::set_is_return_receipt(bool) {}
void JamBase::set_file_request(bool on) {
  set_attribute(kJamAttrFileRequest, on);
}

// Moves the kTextChunk buffered characters to the end of the spill file, creating it
// first when nothing was spilled yet: unnamed where the system can (nothing to remove
// then, even after a crash), otherwise under a fresh temporary name.
uint16_t JamBase::spill_buffer() {
  JamBaseState& s = *state_;
  if (s.buffer_start == 0 && !create_unnamed_file(s.spill_file, platform_current_directory(),
                                                  jam_limits::kTextFileRecord)) {
    const std::string name = unique_file_name(platform_current_directory());
    if (name.empty()) return kDosPathNotFound;
    bind_file_name(s.spill_file, name);
    const uint16_t code = create_new_file(s.spill_file, jam_limits::kTextFileRecord);
    if (code != 0) {
      s.spill_file.path.clear();
      return code;
    }
  }
  const uint16_t code = jam_io::seek_and_write(s.spill_file, s.buffer_start, text_buffer_.get(),
                                               jam_limits::kTextChunk);
  if (code != 0) return code;
  s.buffer_start += jam_limits::kTextChunk;
  return 0;
}

void JamBase::write_char(char c) {
  JamBaseState& s = *state_;
  if (c == kCr) {
    line_continues = false;
  } else if (c != kLf) {
    line_continues = true;
  }
  // Without a started message, or once a spill failed and the text can no longer be
  // complete, nothing more is collected; save_message reports the failure.
  if (!s.writing || s.write_error != 0) return;
  if (s.text_pos - s.buffer_start >= jam_limits::kTextChunk) {
    const uint16_t code = spill_buffer();
    if (code != 0) {
      last_error_ = code;
      s.write_error = code;
      return;
    }
  }
  text_buffer_[static_cast<size_t>(s.text_pos - s.buffer_start)] = static_cast<uint8_t>(c);
  ++s.text_pos;
}

void JamBase::write_text(std::string_view text) {
  for (char c : text) write_char(c);
}

void JamBase::write_text_line(std::string_view text) {
  write_text(text);
  write_char(kCr);
}

void JamBase::add_subfield(uint16_t id, std::string_view value) {
  JamBaseState& s = *state_;
  value = value.substr(0, kSubfieldValue);
  const size_t size = jam_subfield_layout::kHeadSize + value.size();
  if (s.header.subfield_len + size >= jam_limits::kSubfieldRoom) return;
  const size_t at = jam_message_header_layout::kSize + s.header.subfield_len;
  encode_jam_subfield(
      id, value, std::span<uint8_t>(header_buffer_.get() + at, jam_limits::kHeaderBuffer - at));
  s.header.subfield_len += static_cast<uint32_t>(size);
}

void JamBase::write_kludge_line(std::string_view text) {
  JamBaseState& s = *state_;
  // The subfields belong to a started message; after a read they would change the
  // loaded header that rewrite_header writes back.
  if (!s.writing) return;
  std::string_view line = text;
  if (!line.empty() && line.front() == kSoh) line.remove_prefix(1);
  if (starts_with(line, "PID")) {
    add_subfield(kJamSubPid, cut_text(clean_value(piece(line, 3)), kPidValue));
  } else if (starts_with(line, "MSGID")) {
    const std::string value = cut_text(clean_value(piece(line, 5)), kMsgidValue);
    add_subfield(kJamSubMsgid, value);
    s.header.msgid_crc = name_crc(value);
  } else if (starts_with(line, "INTL") || starts_with(line, "TOPT") || starts_with(line, "FMPT")) {
    // The addresses are stored as subfields of their own.
  } else if (starts_with(line, "REPLY")) {
    const std::string value = cut_text(clean_value(piece(line, 5)), kReplyValue);
    add_subfield(kJamSubReply, value);
    s.header.reply_crc = name_crc(value);
  } else if (starts_with(line, "PATH")) {
    add_subfield(kJamSubPath, clean_value(piece(line, 4)));
  } else {
    add_subfield(kJamSubKludge, trim_both(line, ' '));
  }
}

// Appends the message text at the end of the text file (txt_offset). Afterwards the
// text buffer holds a window of the text file (the last block written).
uint16_t JamBase::store_text() {
  JamBaseState& s = *state_;
  const int64_t offset = s.header.txt_offset;
  if (s.buffer_start == 0) {
    const uint16_t code = jam_io::seek_and_write(s.text_file, offset, text_buffer_.get(),
                                                 static_cast<uint16_t>(s.text_pos));
    s.buffer_start = offset;
    s.buffer_count = static_cast<uint16_t>(s.text_pos);
    return code;
  }
  uint16_t code = jam_io::seek_and_write(s.spill_file, s.buffer_start, text_buffer_.get(),
                                         static_cast<uint16_t>(s.text_pos - s.buffer_start));
  if (code == 0) code = seek_file(s.spill_file, 0);
  if (code == 0) code = seek_file(s.text_file, offset);
  int64_t copied = 0;
  s.buffer_count = 0;
  while (code == 0) {
    uint16_t got = 0;
    code = shared_read(s.spill_file, text_buffer_.get(), jam_limits::kTextBuffer, got);
    if (code != 0 || got == 0) break;
    s.buffer_start = offset + copied;
    s.buffer_count = got;
    code = jam_io::write(s.text_file, text_buffer_.get(), got);
    copied += got;
  }
  if (code == 0 && copied != s.text_pos) code = kDosReadPastEnd;
  const uint16_t close_code = jam_io::close(s.spill_file);
  const uint16_t erase_code = s.spill_file.path.empty() ? 0 : erase_file(s.spill_file.path);
  s.spill_file.path.clear();
  if (close_code != 0) last_error_ = close_code;
  if (erase_code != 0) last_error_ = erase_code;
  return code;
}

// Adds the subfields of the header fields and appends header and subfields as one
// block at the end of the header file.
uint16_t JamBase::store_header(int64_t header_offset) {
  JamBaseState& s = *state_;
  if (!s.to_name.empty()) add_subfield(kJamSubRecipientName, s.to_name);
  if (!s.from_name.empty()) add_subfield(kJamSubSenderName, s.from_name);
  if (!s.subject.empty()) {
    add_subfield(is_file_request() ? kJamSubRequestedFile : kJamSubSubject, s.subject);
  }
  if (!s.dest_address.is_empty()) add_subfield(kJamSubDestAddress, format_address(s.dest_address));
  if (!s.orig_address.is_empty()) add_subfield(kJamSubOrigAddress, format_address(s.orig_address));
  encode_jam_message_header(s.header,
                            std::span<uint8_t>(header_buffer_.get(), jam_limits::kHeaderBuffer));
  const uint16_t size =
      static_cast<uint16_t>(jam_message_header_layout::kSize + s.header.subfield_len);
  uint16_t code = jam_io::seek_and_write(s.header_file, header_offset, header_buffer_.get(), size);
  if (code == 0) code = sync_file(s.header_file);
  return code;
}

uint16_t JamBase::store_index_record(int64_t index_end, int64_t header_offset) {
  JamBaseState& s = *state_;
  std::array<uint8_t, jam_index_record_layout::kSize> record{};
  encode_jam_index_record(JamIndexRecord{name_crc(s.to_name), static_cast<uint32_t>(header_offset)},
                          record);
  uint16_t code = jam_io::seek_and_write(s.index_file, index_end, record.data(), 1);
  if (code == 0) code = sync_file(s.index_file);
  return code;
}

void JamBase::undo_appends(int64_t text_size, int64_t header_size, int64_t index_size) {
  JamBaseState& s = *state_;
  // Best effort: the save has failed already, and its code is the one reported.
  (void)truncate_file(s.text_file, text_size);
  (void)truncate_file(s.header_file, header_size);
  (void)truncate_file(s.index_file, index_size);
  (void)sync_file(s.text_file);
  (void)sync_file(s.header_file);
  (void)sync_file(s.index_file);
}

// The message's offsets and number fit the base's unsigned 32-bit fields: its text ends
// within the text file's 4 GiB, its header (with the most subfields it can have) starts
// well before the header file's, and a number is left after the highest.
bool JamBase::fits_the_base(int64_t text_size, int64_t header_size) {
  const JamBaseState& s = *state_;
  return text_size + s.text_pos <= jam_limits::kOffsetEnd &&
         header_size + static_cast<int64_t>(jam_limits::kHeaderBuffer) < jam_limits::kOffsetEnd &&
         highest_number() < UINT32_MAX;
}

uint16_t JamBase::save_message() {
  JamBaseState& s = *state_;
  if (!s.writing) return s.write_error != 0 ? s.write_error : kJamNoMessage;
  if (line_continues) {
    write_char(kCr);
    write_char(kLf);
  }
  if (s.write_error != 0) {
    // The text could not be collected in full: nothing is stored.
    discard_message();
    return s.write_error;
  }
  JamMessageHeader& h = s.header;
  h.signature = kJamSignature;
  h.attribute |= message_type_bit(s.mail_kind);
  h.revision = 1;
  h.date_processed = static_cast<uint32_t>(packed_to_unix(now_packed()));
  h.date_written =
      static_cast<uint32_t>(date_time_to_unix(parse_date_time_texts(s.date_text, s.time_text)));

  if (!lock_base()) return kJamLockFailed;

  // The sizes at lock time: a failed save cuts the files back to them, so that a
  // reader never meets part of a message.
  int64_t text_size = -1;
  int64_t header_size = -1;
  int64_t index_size = -1;
  (void)file_length(s.text_file, text_size);  // each left at -1 when it cannot be taken
  (void)file_length(s.header_file, header_size);
  (void)file_length(s.index_file, index_size);
  uint16_t code = 0;
  if (text_size < 0 || header_size < 0 || index_size < 0) code = kDosFileNotOpen;
  if (code == 0 && !fits_the_base(text_size, header_size)) code = kJamBaseFull;
  const bool marked = code == 0;  // the base header holds this save's mark until unlocked
  if (marked) {
    code = mark_save(static_cast<uint32_t>(index_size), static_cast<uint32_t>(header_size));
  }
  if (code == 0) {
    h.txt_offset = static_cast<uint32_t>(text_size);
    h.msg_num = static_cast<uint32_t>(highest_number() + 1);
    h.txt_len = static_cast<uint32_t>(s.text_pos);
    code = store_text();
    if (code == 0) code = sync_file(s.text_file);
  }
  // Header before index record: no index record ever points at a header or text that
  // is not complete on disk.
  if (code == 0) code = store_header(header_size);
  if (code == 0) code = store_index_record(index_size, header_size);
  discard_message();
  if (code == 0) {
    ++s.base_header.active_msgs;
    ++s.base_header.mod_counter;
    s.header_loaded = true;
    s.loaded_number = h.msg_num;
  } else {
    undo_appends(text_size, header_size, index_size);
    s.write_error = code;
    s.buffer_count = 0;
    s.header_loaded = false;
  }
  if (marked) unmark_save();
  unlock_base();
  return code;
}

}  // namespace quelp
