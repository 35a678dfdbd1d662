// JamBase, reading side: stepping through the index, loading a header with its
// subfields, the body as control lines and then text, the addressee search, header
// rewrites, deletion and the getters. Every offset and length taken from the files is
// checked against the data actually read.
#include <algorithm>
#include <array>
#include <climits>

#include "jam/jam_base.h"
#include "jam/jam_base_state.h"
#include "jam/jam_crc.h"
#include "jam/jam_io.h"
#include "jam/jam_subfield.h"
#include "msgbase/line_wrapping.h"
#include "support/date_time.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr size_t kSubfieldWalkLimit = 3999;
constexpr uint16_t kMaxLineWidth = 255;
constexpr char kCr = '\r';

std::string subfield_text(const JamSubfield& subfield, size_t limit) {
  const size_t n = std::min(subfield.data.size(), limit);
  return std::string(reinterpret_cast<const char*>(subfield.data.data()), n);
}

// How a subfield kind is given back as a line of the body: the line's start, and
// whether it is a control line (led by ^A). A SEEN-BY line is a plain line of the body
// in FidoNet, everything else rebuilt here a control line.
struct BodyLine {
  std::string_view prefix;
  bool control = true;
};

// The line rebuilt from a subfield kind; false for kinds that are no line of the body.
bool body_line(uint16_t kind, BodyLine& line) {
  switch (kind) {
    case kJamSubMsgid:
      line = {"MSGID: "};
      return true;
    case kJamSubReply:
      line = {"REPLY: "};
      return true;
    case kJamSubPid:
      line = {"PID: "};
      return true;
    case kJamSubTrace:
      line = {"Via "};
      return true;
    case kJamSubKludge:
      line = {""};
      return true;
    case kJamSubSeenBy:
      line = {"SEEN-BY: ", false};
      return true;
    case kJamSubPath:
      line = {"PATH: "};
      return true;
    case kJamSubFlags:
      line = {"FLAGS: "};
      return true;
    case kJamSubTzutc:
      line = {"TZUTC: "};
      return true;
    default:
      return false;
  }
}

}  // namespace

// Makes the index record of current_number available in entry (entry_found); a
// record beyond the index file, or one not read, counts as absent.
uint16_t JamBase::load_index_entry() {
  JamBaseState& s = *state_;
  s.entry_found = false;
  const int64_t r = s.current_number - static_cast<int64_t>(s.base_header.base_msg_num);
  if (r < 0 || r > UINT32_MAX) return 0;
  if (s.index_cache_start < 0 || r < s.index_cache_start ||
      r >= s.index_cache_start + s.index_cache_count) {
    const int64_t start = std::max<int64_t>(r - jam_limits::kIndexLead, 0);
    s.index_cache_start = start;
    s.index_cache_count = 0;
    uint16_t code = seek_file(s.index_file, start);
    uint16_t got = 0;
    if (code == 0)
      code = shared_read(s.index_file, index_cache_.get(), jam_limits::kIndexWindow, got);
    if (code != 0) {
      s.index_cache_start = -1;
      return code;
    }
    s.index_cache_count = got;
    if (r >= start + got) return 0;
  }
  const size_t at = static_cast<size_t>(r - s.index_cache_start) * jam_index_record_layout::kSize;
  s.entry_found = decode_jam_index_record(
      std::span<const uint8_t>(index_cache_.get() + at, jam_limits::kIndexCache - at), s.entry);
  return 0;
}

// A message is there when its index record points at a message header in the header file.
bool JamBase::record_present() {
  JamBaseState& s = *state_;
  last_error_ = load_index_entry();
  if (!s.entry_found || !s.entry.is_present()) return false;
  int64_t header_size = 0;
  if (file_length(s.header_file, header_size) != 0) return false;
  return s.entry.points_at_header(header_size);
}

// Reads the header and as many subfields as fit the buffer from hdr_offset.
uint16_t JamBase::load_header_at(uint32_t hdr_offset) {
  JamBaseState& s = *state_;
  s.header_loaded = false;
  s.header_bytes = 0;
  uint16_t got = 0;
  uint16_t code = seek_file(s.header_file, hdr_offset);
  if (code == 0) {
    code = shared_read(s.header_file, header_buffer_.get(),
                       static_cast<uint16_t>(jam_limits::kHeaderBuffer), got);
  }
  if (code == 0 && got < jam_message_header_layout::kSize) code = kDosReadPastEnd;
  if (code != 0) {
    s.header = JamMessageHeader{};
    return code;
  }
  s.header_bytes = got;
  decode_jam_message_header(std::span<const uint8_t>(header_buffer_.get(), got), s.header);
  return 0;
}

void JamBase::append_kludge(bool control, std::string_view prefix, std::string_view data) {
  JamBaseState& s = *state_;
  if (control) s.kludge_text.push_back(kSoh);
  s.kludge_text.append(prefix);
  s.kludge_text.append(data);
  s.kludge_text.push_back(kCr);
}

// Walks the subfields of the loaded header within subfield_len and within the bytes
// read: names, subject and addresses into the state, control lines into kludge_text.
void JamBase::take_subfields(bool build_kludges) {
  JamBaseState& s = *state_;
  const size_t head = jam_message_header_layout::kSize;
  const std::span<const uint8_t> area(header_buffer_.get() + head, s.header_bytes - head);
  const size_t end = std::min<size_t>(s.header.subfield_len, area.size());
  size_t offset = 0;
  JamSubfield subfield;
  while (offset < end && offset < kSubfieldWalkLimit &&
         decode_jam_subfield(area, offset, subfield)) {
    BodyLine line;
    switch (subfield.lo_id) {
      case kJamSubOrigAddress:
      case kJamSubDestAddress: {
        FidoAddress address;
        parse_address(subfield_text(subfield, jam_limits::kAddressText), FidoAddress{}, address);
        (subfield.lo_id == kJamSubOrigAddress ? s.orig_address : s.dest_address) = address;
        break;
      }
      case kJamSubSenderName:
        s.from_name = subfield_text(subfield, jam_limits::kReadName);
        break;
      case kJamSubRecipientName:
        s.to_name = subfield_text(subfield, jam_limits::kReadName);
        break;
      case kJamSubSubject:
        s.subject = subfield_text(subfield, jam_limits::kSubject);
        break;
      case kJamSubAttachedFile:
        if (is_file_attach()) s.subject = subfield_text(subfield, jam_limits::kSubject);
        break;
      case kJamSubRequestedFile:
        if (is_file_request()) s.subject = subfield_text(subfield, jam_limits::kSubject);
        break;
      default:
        if (build_kludges && body_line(subfield.lo_id, line)) {
          append_kludge(line.control, line.prefix, subfield_text(subfield, subfield.data.size()));
        }
        break;
    }
    offset += jam_subfield_layout::kHeadSize + static_cast<size_t>(subfield.dat_len);
  }
}

void JamBase::seek_message(uint32_t number) {
  JamBaseState& s = *state_;
  s.current_number =
      std::max<int64_t>(int64_t{number} - 1, static_cast<int64_t>(s.base_header.base_msg_num) - 1);
  seek_next();
}

void JamBase::seek_next() {
  JamBaseState& s = *state_;
  const int64_t highest = highest_number();
  const int64_t first = s.base_header.base_msg_num;
  // Numbers below the first one hold no message; start stepping from just before it.
  if (s.current_number < first - 1) s.current_number = first - 1;
  last_error_ = 0;
  if (s.current_number <= highest) ++s.current_number;
  while (s.current_number <= highest && !record_present()) ++s.current_number;
}

void JamBase::seek_prev() {
  JamBaseState& s = *state_;
  const int64_t highest = highest_number();
  const int64_t first = s.base_header.base_msg_num;
  // Numbers above the highest one hold no message; start stepping from just after it.
  if (s.current_number > highest + 1) s.current_number = highest + 1;
  last_error_ = 0;
  if (s.current_number >= first) --s.current_number;
  while (s.current_number >= first && !record_present()) --s.current_number;
}

bool JamBase::seek_found() {
  const JamBaseState& s = *state_;
  return static_cast<int64_t>(s.base_header.base_msg_num) <= s.current_number &&
         s.current_number <= highest_number();
}

bool JamBase::search_found() {
  return seek_found();
}

uint32_t JamBase::seek_last_message() {
  seek_message(highest_message_number());
  if (!seek_found()) seek_prev();
  return seek_found() ? static_cast<uint32_t>(state_->current_number) : 0;
}

uint32_t JamBase::get_position() {
  return get_message_number();
}

void JamBase::set_position(uint32_t position) {
  state_->current_number = position;
}

void JamBase::read_message_header() {
  JamBaseState& s = *state_;
  discard_message();  // the header buffer is about to hold a stored message
  last_error_ = 0;
  line_continues = false;
  s.from_name.clear();
  s.to_name.clear();
  s.subject.clear();
  s.date_text.clear();
  s.time_text.clear();
  s.orig_address = FidoAddress{};
  s.dest_address = FidoAddress{};
  s.kludge_text.clear();
  s.header_loaded = false;
  if (!seek_found()) return;
  uint16_t code = load_index_entry();
  if (code == 0 && !s.entry_found) code = kDosReadPastEnd;
  int64_t header_size = 0;
  if (code == 0) code = file_length(s.header_file, header_size);
  // A deleted or damaged record: the number holds no header to load.
  if (code == 0 && !s.entry.points_at_header(header_size)) code = kJamInvalidData;
  if (code == 0) code = load_header_at(s.entry.hdr_offset);
  if (code != 0) {
    s.header = JamMessageHeader{};  // nothing of a header loaded before stays
    last_error_ = code;
    return;
  }
  const DateTimeParts written = unix_to_date_time(static_cast<int32_t>(s.header.date_written));
  s.date_text = format_date_time("MM-DD-YY", written);
  s.time_text = cut_text(format_date_time("HH:II", written), jam_limits::kTimeText);
  take_subfields(true);
  s.header_loaded = true;
  s.loaded_number = s.current_number;
}

void JamBase::rewind_text() {
  JamBaseState& s = *state_;
  discard_message();  // the reading position replaces the writing one
  line_continues = false;
  const int64_t start = s.header.txt_offset;
  const int64_t end = start + s.header.txt_len;  // one past the last byte
  if (end > jam_limits::kOffsetEnd) {
    // The text's offsets could not address it: the header is damaged.
    last_error_ = kJamInvalidData;
    s.read_txt_offset = 0;
    s.text_end = -1;
  } else {
    s.read_txt_offset = start;
    s.text_end = end - 1;
  }
  s.text_pos = s.kludge_length() > 0 ? -s.kludge_length() : s.read_txt_offset;
}

bool JamBase::refill_text_buffer() {
  JamBaseState& s = *state_;
  discard_message();  // the text buffer is about to hold a window of the text file
  s.buffer_start = std::max<int64_t>(s.text_pos - jam_limits::kTextLead, 0);
  s.buffer_count = 0;
  uint16_t got = 0;
  uint16_t code = seek_file(s.text_file, s.buffer_start);
  if (code == 0) {
    code = shared_read(s.text_file, text_buffer_.get(),
                       static_cast<uint16_t>(jam_limits::kTextBuffer), got);
  }
  s.buffer_count = got;
  last_error_ = code;
  return s.text_pos >= s.buffer_start && s.text_pos - s.buffer_start < s.buffer_count;
}

char JamBase::read_char() {
  JamBaseState& s = *state_;
  if (s.text_pos < 0 && s.text_pos < -s.kludge_length()) {
    // Before the control lines: start at the first of them.
    s.text_pos = s.kludge_length() > 0 ? -s.kludge_length() : s.read_txt_offset;
  }
  if (s.text_pos < 0) {
    const int64_t at = s.kludge_length() + s.text_pos;  // 0 .. length-1
    const char c = s.kludge_text[static_cast<size_t>(at)];
    ++s.text_pos;
    if (s.text_pos == 0) s.text_pos = s.read_txt_offset;
    return c;
  }
  const bool in_window = s.text_pos >= s.buffer_start && s.buffer_start >= 0 &&
                         s.text_pos - s.buffer_start < s.buffer_count;
  if (!in_window && !refill_text_buffer()) {
    // The text file ends before the text the header claims: the text ends here.
    if (last_error_ == 0) last_error_ = kDosReadPastEnd;
    s.text_end = std::min(s.text_end, s.text_pos - 1);
    return 0;
  }
  const char c = static_cast<char>(text_buffer_[static_cast<size_t>(s.text_pos - s.buffer_start)]);
  ++s.text_pos;
  return c;
}

bool JamBase::is_end_of_text() {
  const JamBaseState& s = *state_;
  if (s.text_pos < 0) return false;
  return !(s.read_txt_offset <= s.text_pos && s.text_pos <= s.text_end);
}

std::string JamBase::read_text_line(uint16_t width) {
  JamBaseState& s = *state_;
  // The characters as read_char gives them, up to the end of the text.
  class Source : public WrapSource {
   public:
    Source(JamBase& base, JamBaseState& state) : base_(base), state_(state) {}
    bool at_end() override { return base_.is_end_of_text(); }
    char take() override { return base_.read_char(); }
    int64_t position() override { return state_.text_pos; }
    void set_position(int64_t position) override { state_.text_pos = position; }

   private:
    JamBase& base_;
    JamBaseState& state_;
  } source(*this, s);
  return read_wrapped_line(source, std::min(width, kMaxLineWidth), line_continues);
}

bool JamBase::is_line_continued() {
  return line_continues;
}

void JamBase::start_addressee_search(std::string_view name1, std::string_view name2) {
  JamBaseState& s = *state_;
  s.search_name_1 = cut_text(name1, jam_limits::kSearchName);
  s.search_name_2 = cut_text(name2, jam_limits::kSearchName);
  s.search_crc_1 = name_crc(s.search_name_1);
  s.search_crc_2 = name_crc(s.search_name_2);
  s.current_number = static_cast<int64_t>(s.base_header.base_msg_num) - 1;
  search_next();
}

void JamBase::search_next() {
  JamBaseState& s = *state_;
  discard_message();  // the header buffer is about to hold stored headers
  last_error_ = 0;
  const int64_t highest = highest_number();
  const int64_t first = s.base_header.base_msg_num;
  if (s.current_number < first - 1) s.current_number = first - 1;
  const std::string wanted_1 = upper_case(s.search_name_1);
  const std::string wanted_2 = upper_case(s.search_name_2);
  while (s.current_number <= highest) {
    ++s.current_number;
    if (s.current_number > highest) break;
    uint16_t code = load_index_entry();
    if (code == 0 && s.entry_found) {
      if (s.entry.to_crc != s.search_crc_1 && s.entry.to_crc != s.search_crc_2) continue;
      int64_t header_size = 0;
      code = file_length(s.header_file, header_size);
      if (code == 0 && !s.entry.points_at_header(header_size)) continue;
      if (code == 0) code = load_header_at(s.entry.hdr_offset);
    }
    if (code == kDosReadPastEnd) continue;  // a record pointing past the header file
    if (code != 0) {
      // The search cannot go on; nothing is current rather than an unchecked message.
      last_error_ = code;
      s.current_number = highest + 1;
      return;
    }
    // Most writers delete a message in its header only, leaving the index record.
    if (!s.entry_found || is_received() || is_deleted()) continue;
    const size_t head = jam_message_header_layout::kSize;
    const std::span<const uint8_t> area(header_buffer_.get() + head, s.header_bytes - head);
    const size_t end = std::min<size_t>(s.header.subfield_len, area.size());
    JamSubfield subfield;
    bool has_recipient = false;
    for (size_t offset = 0;
         offset < end && offset < kSubfieldWalkLimit && decode_jam_subfield(area, offset, subfield);
         offset += jam_subfield_layout::kHeadSize + static_cast<size_t>(subfield.dat_len)) {
      if (subfield.lo_id != kJamSubRecipientName) continue;
      has_recipient = true;
      s.to_name = subfield_text(subfield, jam_limits::kReadName);
      const std::string name = upper_case(s.to_name);
      if (name == wanted_1 || name == wanted_2) {
        s.header_loaded = true;
        s.loaded_number = s.current_number;
        return;
      }
    }
    // Without a recipient subfield the message is addressed to the empty name, as
    // read_message_header reads it.
    if (!has_recipient && (wanted_1.empty() || wanted_2.empty())) {
      s.to_name.clear();
      s.header_loaded = true;
      s.loaded_number = s.current_number;
      return;
    }
  }
}

void JamBase::rewrite_header() {
  JamBaseState& s = *state_;
  last_error_ = 0;
  if (!s.header_loaded || s.loaded_number != s.current_number) {
    last_error_ = kJamNoMessage;
    return;
  }
  if (!lock_base()) {
    last_error_ = kJamLockFailed;
    return;
  }
  s.index_cache_start = -1;  // read the record afresh under the lock
  uint16_t code = load_index_entry();
  if (code == 0 && (!s.entry_found || !s.entry.is_present())) {
    code = kJamNoMessage;  // another program deleted it meanwhile
  }
  if (code == 0) {
    encode_jam_message_header(s.header,
                              std::span<uint8_t>(header_buffer_.get(), jam_limits::kHeaderBuffer));
    code = jam_io::seek_and_write(s.header_file, s.entry.hdr_offset, header_buffer_.get(),
                                  static_cast<uint16_t>(jam_message_header_layout::kSize));
    if (code == 0) code = sync_file(s.header_file);
  }
  last_error_ = code;
  unlock_base();
}

uint16_t JamBase::delete_message() {
  JamBaseState& s = *state_;
  if (!s.header_loaded || s.loaded_number != s.current_number) {
    last_error_ = kJamNoMessage;
    return kJamNoMessage;
  }
  if (is_deleted()) return 0;
  if (!lock_base()) {
    last_error_ = kJamLockFailed;
    return kJamLockFailed;
  }
  const uint32_t attribute = s.header.attribute;
  s.header.attribute |= kJamAttrDeleted;
  rewrite_header();
  uint16_t code = last_error_;
  if (code == 0) {
    // rewrite_header left the record of current_number fresh in the cache.
    const int64_t r = s.current_number - static_cast<int64_t>(s.base_header.base_msg_num);
    const JamIndexRecord deleted{kJamIndexDeleted, kJamIndexDeleted};
    std::array<uint8_t, jam_index_record_layout::kSize> record{};
    encode_jam_index_record(deleted, record);
    code = jam_io::seek_and_write(s.index_file, r, record.data(), 1);
    if (code == 0) code = sync_file(s.index_file);
    if (code == 0) {
      const size_t at =
          static_cast<size_t>(r - s.index_cache_start) * jam_index_record_layout::kSize;
      std::copy(record.begin(), record.end(), index_cache_.get() + at);
      s.entry = deleted;
      --s.base_header.active_msgs;
      ++s.base_header.mod_counter;
    } else {
      // The header must not say deleted while the index still lists the message.
      s.header.attribute = attribute;
      rewrite_header();
    }
  } else {
    s.header.attribute = attribute;
  }
  unlock_base();
  last_error_ = code;
  return code;
}

std::string JamBase::get_from_name() {
  return state_->from_name;
}
std::string JamBase::get_to_name() {
  return state_->to_name;
}
std::string JamBase::get_subject() {
  return state_->subject;
}
uint16_t JamBase::get_cost() {
  return static_cast<uint16_t>(state_->header.cost);
}
std::string JamBase::get_date_text() {
  return state_->date_text;
}
std::string JamBase::get_time_text() {
  return state_->time_text;
}
uint32_t JamBase::get_reply_to() {
  return state_->header.reply_to;
}
uint32_t JamBase::get_first_reply() {
  return state_->header.reply_first;
}
uint32_t JamBase::get_next_reply() {
  return state_->header.reply_next;
}
uint32_t JamBase::get_message_number() {
  return state_->header.msg_num;
}
FidoAddress JamBase::get_orig_address() {
  return state_->orig_address;
}
FidoAddress JamBase::get_dest_address() {
  return state_->dest_address;
}

bool JamBase::is_local() {
  return has_attribute(kJamAttrLocal);
}
bool JamBase::is_crash() {
  return has_attribute(kJamAttrCrash);
}
bool JamBase::is_kill_sent() {
  return has_attribute(kJamAttrKillSent);
}
bool JamBase::is_sent() {
  return has_attribute(kJamAttrSent);
}
bool JamBase::is_file_attach() {
  return has_attribute(kJamAttrFileAttach);
}
bool JamBase::is_return_receipt_request() {
  return has_attribute(kJamAttrReturnReceiptRequest);
}
bool JamBase::is_audit_request() {
  return has_attribute(kJamAttrAuditRequest);
}
bool JamBase::is_return_receipt() {
  return false;
}
bool JamBase::is_file_request() {
  return has_attribute(kJamAttrFileRequest);
}
bool JamBase::is_received() {
  return has_attribute(kJamAttrReceived);
}
bool JamBase::is_private() {
  return has_attribute(kJamAttrPrivate);
}
bool JamBase::is_deleted() {
  return has_attribute(kJamAttrDeleted);
}

int64_t JamBase::get_text_position() {
  return state_->text_pos;
}
void JamBase::set_text_position(int64_t position) {
  JamBaseState& s = *state_;
  // While writing, the position may only go back within the characters still in the
  // text buffer; anywhere else the next character would land outside it.
  if (s.writing && (position < s.buffer_start || position > s.text_pos)) return;
  s.text_pos = position;
}

}  // namespace quelp
