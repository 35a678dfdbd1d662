// JamBase: construction, naming, opening, closing and creating a base, the base lock,
// and the base-level answers.
#include "jam/jam_base.h"

#include <algorithm>
#include <array>

#include "jam/jam_base_state.h"
#include "jam/jam_files.h"
#include "jam/jam_io.h"
#include "support/date_time.h"
#include "support/new_files.h"
#include "support/shared_file.h"

namespace quelp {

namespace {

constexpr int64_t kLockOffset = 0;
constexpr int64_t kLockLength = 1;

}  // namespace

JamBase::JamBase()
    : state_(std::make_unique<JamBaseState>()),
      header_buffer_(std::make_unique_for_overwrite<uint8_t[]>(jam_limits::kHeaderBuffer)),
      index_cache_(std::make_unique_for_overwrite<uint8_t[]>(jam_limits::kIndexCache)),
      text_buffer_(std::make_unique_for_overwrite<uint8_t[]>(jam_limits::kTextBuffer)) {
  line_continues = false;
}

JamBase::~JamBase() {
  discard_message();
  close_base();
}

void JamBase::set_base_path(std::string_view path) {
  state_->base_path = std::string(path.substr(0, jam_limits::kBasePath));
}

uint16_t JamBase::open_base() {
  JamBaseState& s = *state_;
  close_base();
  s.lock_count = 0;
  bind_file_name(s.header_file, jam_file_name(s.base_path, kJamHeaderExtension));
  bind_file_name(s.text_file, jam_file_name(s.base_path, kJamTextExtension));
  bind_file_name(s.index_file, jam_file_name(s.base_path, kJamIndexExtension));

  const uint8_t mode = read_only_ ? kOpenReadDenyNone : kOpenReadWriteDenyNone;
  uint16_t code = shared_open(s.header_file, mode, jam_limits::kHeaderFileRecord);
  if (code != 0) return code;
  // The first byte is the lock byte, which other programs may hold locked; the copy
  // is read in full again whenever the lock is taken.
  std::array<uint8_t, jam_base_header_layout::kSize> block{};
  code = seek_file(s.header_file, 1);
  if (code == 0) code = jam_io::read_all(s.header_file, block.data() + 1, block.size() - 1);
  if (code == 0) {
    decode_jam_base_header(block, s.base_header);
    code = open_file_once(s.text_file, mode, jam_limits::kTextFileRecord);
  }
  if (code == 0) {
    code = open_file_once(s.index_file, mode, jam_limits::kIndexFileRecord);
  }
  if (code != 0) {
    close_base();
    return code;
  }
  s.index_cache_count = 0;
  s.index_cache_start = -1;
  s.buffer_count = 0;
  if (!s.writing) s.buffer_start = -1;  // a started message keeps its text
  return 0;
}

uint16_t JamBase::close_base() {
  JamBaseState& s = *state_;
  // Closing the header file ends the region lock with it.
  s.lock_count = 0;
  uint16_t code = jam_io::close(s.header_file);
  const uint16_t text_code = jam_io::close(s.text_file);
  if (code == 0) code = text_code;
  const uint16_t index_code = jam_io::close(s.index_file);
  if (code == 0) code = index_code;
  return code;
}

uint16_t JamBase::create_base(uint16_t, uint16_t) {
  const std::string& stem = state_->base_path;
  std::array<uint8_t, jam_base_header_layout::kSize> block{};
  encode_jam_base_header(new_jam_base_header(static_cast<uint32_t>(packed_to_unix(now_packed()))),
                         block);
  // A fresh header beside existing files would lose their counters and first message
  // number, or leave stale index records and texts behind: any of the four refuses.
  const NewFile files[] = {{jam_file_name(stem, kJamHeaderExtension), block},
                           {jam_file_name(stem, kJamLastReadExtension), {}},
                           {jam_file_name(stem, kJamTextExtension), {}},
                           {jam_file_name(stem, kJamIndexExtension), {}}};
  return create_new_files(files);
}

bool JamBase::base_exists() {
  return file_exists(jam_file_name(state_->base_path, kJamHeaderExtension));
}

bool JamBase::lock_base() {
  JamBaseState& s = *state_;
  if (s.lock_count > 0) {
    ++s.lock_count;
    return true;
  }
  if (lock_region(s.header_file, kLockOffset, kLockLength) != 0) return false;
  std::array<uint8_t, jam_base_header_layout::kSize> block{};
  uint16_t code = seek_file(s.header_file, 0);
  if (code == 0) code = jam_io::read_all(s.header_file, block.data(), block.size());
  if (code != 0) {
    (void)unlock_region(s.header_file, kLockOffset, kLockLength);
    return false;
  }
  decode_jam_base_header(block, s.base_header);
  s.lock_count = 1;
  return true;
}

bool JamBase::unlock_base() {
  JamBaseState& s = *state_;
  if (s.lock_count == 0) return false;
  --s.lock_count;
  if (s.lock_count > 0) return true;
  std::array<uint8_t, jam_base_header_layout::kSize> block{};
  encode_jam_base_header(s.base_header, block);
  uint16_t code = jam_io::seek_and_write(s.header_file, 0, block.data(), block.size());
  if (code == 0) code = sync_file(s.header_file);
  const uint16_t released = unlock_region(s.header_file, kLockOffset, kLockLength);
  return code == 0 && released == 0;
}

int64_t JamBase::index_record_total() {
  int64_t records = 0;
  if (file_length(state_->index_file, records) != 0) records = 0;
  return records < 0 ? 0 : records;
}

// Numbers are unsigned 32 bits: index records past 0xFFFFFFFF have no number and hold no
// message; an empty base numbered from 0 answers -1.
int64_t JamBase::highest_number() {
  const int64_t highest =
      index_record_total() + static_cast<int64_t>(state_->base_header.base_msg_num) - 1;
  return std::min<int64_t>(highest, UINT32_MAX);
}

uint32_t JamBase::highest_message_number() {
  const int64_t highest = highest_number();
  return highest < 0 ? 0 : static_cast<uint32_t>(highest);
}

uint32_t JamBase::count_messages() {
  return state_->base_header.active_msgs;
}

void JamBase::set_mail_kind(uint8_t kind) {
  state_->mail_kind = kind;
}
bool JamBase::always_true() {
  return true;
}
uint16_t JamBase::always_zero() {
  return 0;
}

}  // namespace quelp
