// SquishBase: construction, naming, opening, closing and creating a base, the base lock,
// the last-read file and the base-level answers.
#include "squish/squish_base.h"

#include <algorithm>
#include <array>

#include "squish/squish_base_state.h"
#include "squish/squish_files.h"
#include "support/file_steps.h"
#include "support/little_endian.h"
#include "support/new_files.h"
#include "support/shared_file.h"

namespace quelp {

namespace {

// The tossers lock a Squish base by byte 0 of its data file, one byte long.
constexpr int64_t kLockOffset = 0;
constexpr int64_t kLockLength = 1;
constexpr int32_t kLastReadWidth = 4;

// The last component of the stem: the name a new base is given in its header.
std::string_view stem_name(std::string_view stem) {
  const size_t separator = stem.find_last_of("\\/");
  return separator == std::string_view::npos ? stem : stem.substr(separator + 1);
}

}  // namespace

SquishBase::SquishBase() : state_(std::make_unique<SquishBaseState>()) {
  line_continues = false;
}

SquishBase::~SquishBase() {
  close_base();
}

void SquishBase::set_base_path(std::string_view path) {
  state_->base_path = std::string(path);
}

uint16_t SquishBase::read_base_header() {
  SquishBaseState& s = *state_;
  std::array<uint8_t, squish_base_header_layout::kSize> block{};
  uint16_t code = seek_file(s.data_file, 0);
  if (code == 0) code = file_steps::read_all(s.data_file, block.data(), block.size());
  if (code == 0) decode_squish_base_header(block, s.base_header);
  return code;
}

uint16_t SquishBase::write_base_header() {
  SquishBaseState& s = *state_;
  std::array<uint8_t, squish_base_header_layout::kSize> block{};
  encode_squish_base_header(s.base_header, block);
  return file_steps::seek_and_write(s.data_file, 0, block.data(), block.size());
}

uint16_t SquishBase::open_base() {
  SquishBaseState& s = *state_;
  close_base();
  bind_file_name(s.data_file, squish_file_name(s.base_path, kSquishDataExtension));
  bind_file_name(s.index_file, squish_file_name(s.base_path, kSquishIndexExtension));
  const uint8_t mode = read_only_ ? kOpenReadDenyNone : kOpenReadWriteDenyNone;
  uint16_t code = shared_open(s.data_file, mode, 1);
  if (code == 0) code = read_base_header();
  // A header of another size is another layout: nothing in it can be trusted.
  if (code == 0 && s.base_header.len != kSquishBaseHeaderLen) code = kSquishInvalidData;
  if (code == 0) code = shared_open(s.index_file, mode, 1);
  if (code != 0) {
    close_base();
    return code;
  }
  s.index_cache_first = -1;
  s.window_start = -1;
  return 0;
}

uint16_t SquishBase::close_base() {
  SquishBaseState& s = *state_;
  // Closing the data file ends the region lock with it.
  s.lock_count = 0;
  uint16_t code = file_steps::close(s.data_file);
  const uint16_t index_code = file_steps::close(s.index_file);
  if (code == 0) code = index_code;
  return code;
}

uint16_t SquishBase::create_base(uint16_t, uint16_t) {
  const std::string& stem = state_->base_path;
  std::array<uint8_t, squish_base_header_layout::kSize> block{};
  encode_squish_base_header(new_squish_base_header(stem_name(stem)), block);
  // A fresh header beside an existing index (or the reverse) would pair records with
  // frames they never belonged to: either file refuses.
  const NewFile files[] = {{squish_file_name(stem, kSquishDataExtension), block},
                           {squish_file_name(stem, kSquishIndexExtension), {}}};
  return create_new_files(files);
}

bool SquishBase::base_exists() {
  return file_exists(squish_file_name(state_->base_path, kSquishDataExtension));
}

// Takes byte 0 of the data file (waiting for it within the retries) and reads the base
// header afresh: another writer may have added messages since it was last read.
bool SquishBase::lock_base() {
  SquishBaseState& s = *state_;
  if (read_only_ || !s.data_file.is_open) return false;
  if (s.lock_count > 0) {
    ++s.lock_count;
    return true;
  }
  if (lock_region(s.data_file, kLockOffset, kLockLength) != 0) return false;
  if (read_base_header() != 0) {
    (void)unlock_region(s.data_file, kLockOffset, kLockLength);
    return false;
  }
  s.index_cache_first = -1;
  s.lock_count = 1;
  return true;
}

bool SquishBase::unlock_base() {
  SquishBaseState& s = *state_;
  if (s.lock_count == 0) return false;
  if (--s.lock_count > 0) return true;
  return unlock_region(s.data_file, kLockOffset, kLockLength) == 0;
}

// Messages are read by the index up to num_msg; a slot beyond the index file's end is no
// message, so a damaged count cannot make a walk run on for billions of steps.
int64_t SquishBase::highest_number() {
  SquishBaseState& s = *state_;
  // Frames of another header size cannot be found in the data file.
  if (s.base_header.sz_sqhdr != kSquishFrameHeaderLen) return 0;
  int64_t size = 0;
  if (file_length(s.index_file, size) != 0) size = 0;
  const int64_t slots =
      std::max<int64_t>(size, 0) / static_cast<int64_t>(squish_index_record_layout::kSize);
  return std::min<int64_t>(slots, s.base_header.num_msg);
}

uint32_t SquishBase::highest_message_number() {
  return static_cast<uint32_t>(highest_number());
}

uint32_t SquishBase::count_messages() {
  return state_->base_header.num_msg;
}

void SquishBase::set_mail_kind(uint8_t kind) {
  state_->mail_kind = kind;
}
bool SquishBase::always_true() {
  return true;
}
uint16_t SquishBase::always_zero() {
  return 0;
}

// The last-read file holds one unique id per user, 4 bytes each; it is read and written
// only where it exists.
uint32_t SquishBase::get_last_read(int32_t user_index) {
  const std::string name = squish_file_name(state_->base_path, kSquishLastReadExtension);
  if (user_index < 0 || user_index > INT32_MAX / kLastReadWidth) return 0;
  std::array<uint8_t, kLastReadWidth> value{};
  if (file_size_by_name(name) < (user_index + 1) * kLastReadWidth) return 0;
  if (read_file_at(name, value.data(), kLastReadWidth, user_index * kLastReadWidth) != 0) return 0;
  return get_u32(value.data());
}

void SquishBase::set_last_read(int32_t user_index, uint32_t value) {
  const std::string name = squish_file_name(state_->base_path, kSquishLastReadExtension);
  if (read_only_ || user_index < 0 || user_index > INT32_MAX / kLastReadWidth - 1) return;
  if (!file_exists(name)) return;
  std::array<uint8_t, kLastReadWidth> bytes{};
  put_u32(bytes.data(), value);
  last_error_ = write_file_at(name, bytes.data(), kLastReadWidth, user_index * kLastReadWidth);
}

}  // namespace quelp
