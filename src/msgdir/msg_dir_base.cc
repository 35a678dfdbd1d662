// MsgDirBase: opening and numbering, composing a message in its temporary file and
// storing it under the next free number.
#include "msgdir/msg_dir_base.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "msgdir/msg_dir_listing.h"
#include "msgdir/msg_dir_state.h"
#include "msgdir/stored_message.h"
#include "support/date_time.h"
#include "support/little_endian.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// The first number to try: one above the highest in use, or 2 in a directory without
// messages, since the tossers keep their high-water mark in 1.msg and never send it.
int32_t first_free_number(int32_t highest) {
  return highest == 0 ? kHighWaterMarkNumber + 1 : highest + 1;
}

// A temporary file the directory refused (access denied, a full disk) is reported with
// the file layer's code, as the sysop's own check of the directory would name it; the
// base's own code stays for what is its own: no free name (the names were all taken),
// or a name taken meanwhile (80).
uint16_t start_failure_code(uint16_t refused, uint16_t own) {
  return refused == 0 || refused == kDosFileExists ? own : refused;
}

// The directories whose leftover temporary files this run looked for: once per run is
// enough, as no run of this program leaves one behind while it goes on.
std::set<std::string>& directories_cleaned() {
  static std::set<std::string> cleaned;
  return cleaned;
}

}  // namespace

MsgDirBase::MsgDirBase() : state_(std::make_unique<State>()) {}

MsgDirBase::~MsgDirBase() {
  State& s = *state_;
  close_reading();
  if (s.pending) discard();
}

// --- The directory and its numbers -------------------------------------------------

void MsgDirBase::set_base_path(std::string_view path) {
  state_->base_directory = std::string(path);
  append_backslash(state_->base_directory);
}

uint16_t MsgDirBase::open_base() {
  scan_directory();
  return base_exists() ? 0 : kMsgDirMissing;
}

uint16_t MsgDirBase::close_base() {
  return 0;
}

uint16_t MsgDirBase::create_base(uint16_t, uint16_t) {
  return make_path(state_->base_directory) ? 0 : kMsgDirNotCreated;
}

bool MsgDirBase::base_exists() {
  return file_exists(state_->base_directory + "Nul");
}

void MsgDirBase::set_mail_kind(uint8_t kind) {
  state_->mail_kind = kind;
}

void MsgDirBase::set_read_only(bool on) {
  state_->read_only = on;
}

void MsgDirBase::set_default_zone(uint16_t zone) {
  state_->default_zone = zone;
}

void MsgDirBase::scan_directory() {
  state_->numbers = numbers_in_use(state_->base_directory);
}

bool MsgDirBase::is_used(int32_t number) const {
  return state_->numbers.is_used(number);
}

void MsgDirBase::mark_used(int32_t number, bool used) {
  state_->numbers.mark(number, used);
}

uint32_t MsgDirBase::highest_message_number() {
  for (int32_t n = kHighestMessageNumber; n >= kLowestMessageNumber; --n) {
    if (is_used(n)) return n;
  }
  return 0;
}

uint32_t MsgDirBase::count_messages() {
  int32_t count = 0;
  for (int32_t n = kLowestMessageNumber; n <= kHighestMessageNumber; ++n) {
    if (is_used(n)) ++count;
  }
  return count;
}

std::string MsgDirBase::numbered_file_name(int32_t number) const {
  return state_->base_directory + message_file_name(number);
}

// The file of a message in use: the name the scan found for its number, which another
// program may have written zero-padded ("0013.msg") or otherwise unlike "<n>.msg".
std::string MsgDirBase::stored_file_name(int32_t number) const {
  const auto found = state_->numbers.other_names.find(number);
  return found == state_->numbers.other_names.end() ? numbered_file_name(number)
                                                    : state_->base_directory + found->second;
}

// --- Composing ---------------------------------------------------------------------

void MsgDirBase::start_new_message() {
  State& s = *state_;
  s.error_code = 0;
  s.start_error = 0;
  s.file_error = 0;
  s.text_pos = kBodyStart;
  s.dest_address.zone = s.dest_address.point = 0;
  s.orig_address.zone = s.orig_address.point = 0;
  if (s.pending) {
    discard();
  } else {
    close_reading();
  }
  if (directories_cleaned().insert(s.base_directory).second) {
    // Temporary files of runs stopped before they could remove them: among the names the
    // kept listing found, or by a listing of their own.
    std::vector<std::string> listed;
    if (temporaries_listed(s.base_directory, listed)) {
      remove_stale_temporaries(s.base_directory, listed);
    } else {
      remove_stale_temporaries(s.base_directory);
    }
  }
  uint16_t refused = 0;
  std::string temporary_name;
  if (start_unnamed_file()) {
    s.pending = s.unnamed = true;
  } else if (temporary_name = unique_file_name(s.base_directory, &refused);
             temporary_name.empty()) {
    s.start_error = start_failure_code(refused, kMsgDirNoTempName);
  } else if (refused = create_temp_file(temporary_name); refused != 0) {
    s.start_error = start_failure_code(refused, kMsgDirTempOpenFailed);
  } else {
    s.pending = true;
  }
  if (s.pending) {
    const uint8_t zeros[kHeaderSize] = {};
    write_bytes_at(0, zeros, kHeaderSize);
  }
}

// The message file made unnamed in the base directory, where the system can: nothing of
// it is left there when the program ends before the save names it. Otherwise (false) a
// named temporary file is used.
bool MsgDirBase::start_unnamed_file() {
  State& s = *state_;
  DiskFile unnamed;
  if (!create_unnamed_file(unnamed, s.base_directory, 1)) return false;
  if (s.message_file.attach(unnamed, 0)) return true;
  (void)close_file(unnamed);
  return false;
}

// The unique name is free again once it is handed out, so the file is created exclusively:
// an entry that appeared there meanwhile, a planted link above all, is refused (80) rather
// than followed and overwritten with the message. The message is then written through
// this descriptor only; the name is never opened again.
uint16_t MsgDirBase::create_temp_file(const std::string& name) {
  State& s = *state_;
  DiskFile file;
  bind_file_name(file, name);
  const uint16_t code = create_new_file(file, 1);
  if (code != 0) return code;
  if (s.message_file.attach(file, 0)) return 0;
  (void)erase_own_file(file);
  (void)close_file(file);
  return kMsgDirTempOpenFailed;
}

void MsgDirBase::discard() {
  State& s = *state_;
  // The temporary name is removed only while it is still the file written: a name another
  // user took over meanwhile is theirs.
  if (!s.unnamed && s.message_file.is_open()) (void)erase_own_file(s.message_file.disk_file());
  (void)s.message_file.close();
  s.pending = s.unnamed = false;
}

void MsgDirBase::close_reading() {
  State& s = *state_;
  if (!s.open_for_reading) return;
  (void)close_file(s.loaded_file);  // releases the file whatever it reports
  s.open_for_reading = false;
}

// A failed step on the message being composed means the file does not hold what the
// caller wrote; the failure is kept so that save_message stores nothing.
void MsgDirBase::note_file_failure() {
  State& s = *state_;
  if (!s.pending || s.file_error != 0) return;
  s.file_error = io_failure_code();
}

// Header and body bytes go to the loaded message while one is loaded, otherwise to the
// message being composed.
void MsgDirBase::write_bytes_at(int64_t offset, const uint8_t* bytes, uint16_t count) {
  State& s = *state_;
  if (s.open_for_reading) {
    // A loaded message is rewritten in place as far as it goes; nothing is pending.
    if (seek_file(s.loaded_file, offset) == 0) (void)shared_write(s.loaded_file, bytes, count);
    return;
  }
  // A message being composed stays within its BufferedFile's 32-bit positions.
  BufferedFile& file = s.message_file;
  if (offset > INT32_MAX || !file.seek(static_cast<int32_t>(offset)) || !file.write(bytes, count)) {
    note_file_failure();
  }
}

void MsgDirBase::read_bytes_at(int64_t offset, uint8_t* buffer, uint16_t count, uint16_t& got) {
  State& s = *state_;
  got = 0;
  if (s.open_for_reading) {
    if (seek_file(s.loaded_file, offset) == 0) (void)shared_read(s.loaded_file, buffer, count, got);
    return;
  }
  BufferedFile& file = s.message_file;
  if (offset > INT32_MAX || !file.seek(static_cast<int32_t>(offset)) ||
      !file.read(buffer, count, got)) {
    note_file_failure();
  }
}

void MsgDirBase::write_word_at(int32_t offset, uint16_t value) {
  uint8_t bytes[kWordWidth];
  put_u16(bytes, value);
  write_bytes_at(offset, bytes, kWordWidth);
}

void MsgDirBase::write_packed_at(int32_t offset, uint32_t value) {
  uint8_t bytes[kPackedTimeWidth];
  put_u32(bytes, value);
  write_bytes_at(offset, bytes, kPackedTimeWidth);
}

void MsgDirBase::write_text_at(int32_t offset, std::string_view text) {
  write_bytes_at(offset, reinterpret_cast<const uint8_t*>(text.data()),
                 static_cast<uint16_t>(text.size()));
}

void MsgDirBase::write_text_field(int32_t offset, std::string_view text, size_t max_length) {
  std::string field = cut_text(text, max_length);
  field.push_back('\0');
  write_text_at(offset, field);
}

void MsgDirBase::set_from_name(std::string_view name) {
  write_text_field(kFromNameOffset, name, kFromNameMax);
}

void MsgDirBase::set_to_name(std::string_view name) {
  write_text_field(kToNameOffset, name, kToNameMax);
}

void MsgDirBase::set_subject(std::string_view subject) {
  write_text_field(kSubjectOffset, subject, kSubjectMax);
}

void MsgDirBase::set_cost(uint16_t cost) {
  write_word_at(kCostOffset, cost);
}

void MsgDirBase::set_reply_to(uint32_t number) {
  write_word_at(kReplyToOffset, static_cast<uint16_t>(number));
}

void MsgDirBase::set_first_reply(uint32_t number) {
  write_word_at(kFirstReplyOffset, static_cast<uint16_t>(number));
}

void MsgDirBase::set_date_text(std::string_view date) {
  state_->date_text = cut_text(date, 8);
  write_text_at(kHeaderDatePartOffset, header_date_part(state_->date_text));
}

void MsgDirBase::set_time_text(std::string_view time) {
  state_->time_text = cut_text(time, 5);
  write_text_at(kHeaderTimePartOffset, header_time_part(time) + std::string(1, '\0'));
}

// --- Attributes --------------------------------------------------------------------

void MsgDirBase::set_attribute(uint16_t bit, bool on) {
  const int32_t offset = bit > 0xFF ? kAttributeOffset + 1 : kAttributeOffset;
  const uint8_t mask = static_cast<uint8_t>(bit > 0xFF ? bit >> 8 : bit);
  uint8_t byte = 0;
  uint16_t got = 0;
  read_bytes_at(offset, &byte, 1, got);
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
  write_bytes_at(offset, &byte, 1);
}

bool MsgDirBase::has_attribute(uint16_t bit) {
  if (bit > 0xFF) return (read_header_byte(kAttributeOffset + 1) & (bit >> 8)) != 0;
  return (read_header_byte(kAttributeOffset) & bit) != 0;
}

void MsgDirBase::set_local(bool on) {
  set_attribute(kMsgLocal, on);
}
void MsgDirBase::set_received(bool on) {
  set_attribute(kMsgReceived, on);
}
void MsgDirBase::set_private(bool on) {
  set_attribute(kMsgPrivate, on);
}
void MsgDirBase::set_crash(bool on) {
  set_attribute(kMsgCrash, on);
}
void MsgDirBase::set_kill_sent(bool on) {
  set_attribute(kMsgKillSent, on);
}
void MsgDirBase::set_sent(bool on) {
  set_attribute(kMsgSent, on);
}
void MsgDirBase::set_file_attach(bool on) {
  set_attribute(kMsgFileAttach, on);
}
void MsgDirBase::set_return_receipt_request(bool on) {
  set_attribute(kMsgReturnReceiptRequest, on);
}
void MsgDirBase::set_audit_request(bool on) {
  set_attribute(kMsgAuditRequest, on);
}
void MsgDirBase::set_is_return_receipt(bool on) {
  set_attribute(kMsgIsReturnReceipt, on);
}
void MsgDirBase::set_file_request(bool on) {
  set_attribute(kMsgFileRequest, on);
}

bool MsgDirBase::is_local() {
  return has_attribute(kMsgLocal);
}
bool MsgDirBase::is_crash() {
  return has_attribute(kMsgCrash);
}
bool MsgDirBase::is_kill_sent() {
  return has_attribute(kMsgKillSent);
}
bool MsgDirBase::is_sent() {
  return has_attribute(kMsgSent);
}
bool MsgDirBase::is_file_attach() {
  return has_attribute(kMsgFileAttach);
}
bool MsgDirBase::is_return_receipt_request() {
  return has_attribute(kMsgReturnReceiptRequest);
}
bool MsgDirBase::is_audit_request() {
  return has_attribute(kMsgAuditRequest);
}
bool MsgDirBase::is_return_receipt() {
  return has_attribute(kMsgIsReturnReceipt);
}
bool MsgDirBase::is_file_request() {
  return has_attribute(kMsgFileRequest);
}
bool MsgDirBase::is_received() {
  return has_attribute(kMsgReceived);
}
bool MsgDirBase::is_private() {
  return has_attribute(kMsgPrivate);
}

// --- Addresses and body ------------------------------------------------------------

// An address control line starts on a line of its own.
void MsgDirBase::start_control_line() {
  State& s = *state_;
  if (s.text_pos == kBodyStart) return;
  uint8_t last = 0;
  uint16_t got = 0;
  read_bytes_at(s.text_pos - 1, &last, 1, got);
  if (got != 1 || last != kCarriageReturn) write_char(kCarriageReturn);
}

void MsgDirBase::write_address_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    start_control_line();
    write_text_line(line);
  }
}

void MsgDirBase::set_dest_address(const FidoAddress& address) {
  State& s = *state_;
  s.dest_address = address;
  write_word_at(kDestNetOffset, address.net);
  write_word_at(kDestNodeOffset, address.node);
  if (s.mail_kind == kMailKindNetmail) {
    write_address_lines(
        netmail_address_lines(AddressSide::kDestination, s.dest_address, s.orig_address));
  }
}

void MsgDirBase::set_orig_address(const FidoAddress& address) {
  State& s = *state_;
  s.orig_address = address;
  write_word_at(kOrigNetOffset, address.net);
  write_word_at(kOrigNodeOffset, address.node);
  if (s.mail_kind == kMailKindNetmail) {
    write_address_lines(
        netmail_address_lines(AddressSide::kOrigin, s.dest_address, s.orig_address));
  }
}

void MsgDirBase::write_char(char c) {
  State& s = *state_;
  const uint8_t byte = static_cast<uint8_t>(c);
  write_bytes_at(s.text_pos, &byte, 1);
  ++s.text_pos;
}

void MsgDirBase::write_text(std::string_view text) {
  for (char c : text) write_char(c);
}

void MsgDirBase::write_text_line(std::string_view text) {
  write_text(text);
  write_char(kCarriageReturn);
}

// --- Saving ------------------------------------------------------------------------

uint16_t MsgDirBase::save_message() {
  State& s = *state_;
  if (!s.pending) {
    s.current_number = 0;
    return s.start_error != 0 ? s.start_error : kMsgDirNothingToSave;
  }
  write_char('\0');
  write_packed_at(kDateArrivedOffset, now_packed());
  write_packed_at(kDateWrittenOffset, date_written_value(s.date_text, s.time_text));

  uint16_t status = s.file_error;
  if (status == 0 && !s.message_file.sync()) status = io_failure_code();
  // Stays open until it has its name; a window lost earlier fails it as closing would.
  if (status == 0 && s.message_file.lost_write()) status = io_failure_code();
  int32_t number = 0;
  if (status == 0) status = store_under_free_number(number);
  if (status != 0) {
    discard();
    s.current_number = 0;
    return status;
  }
  // Written and synced before it was named: the message is stored whatever this says.
  (void)s.message_file.close();
  s.pending = s.unnamed = false;
  mark_used(number, true);
  s.numbers.other_names.erase(number);
  s.current_number = number;
  note_own_message(s.base_directory, message_file_name(number));
  // Makes the new name last through a power loss; the message is stored either way.
  platform_sync_directory_of(numbered_file_name(number));
  return 0;
}

// The code of the message file's failed read or write; a failure that came from another
// step (positioning, syncing, closing) counts as a full disk.
uint16_t MsgDirBase::io_failure_code() const {
  const uint16_t code = state_->message_file.last_error();
  return code != 0 ? code : kDosDiskFull;
}

// Gives the message file a free number: links the unnamed file under it, or gives the
// temporary file the name (store_temporary_file: renamed, linked or copied, whatever the
// file system allows, and checked afterwards to be the file written). Another program
// may take any number at any moment, so a number found taken sends the search on to the
// next free one; no way ever replaces a file.
uint16_t MsgDirBase::store_under_free_number(int32_t& number) {
  State& s = *state_;
  int32_t candidate = first_free_number(highest_message_number());
  while (candidate <= kHighestMessageNumber) {
    const std::string name = numbered_file_name(candidate);
    // The step itself tells a taken number (80), whatever takes it: a file, a case
    // variant of the name, a directory or a link. Where the run keeps the directory's
    // names, a case variant is known without searching for one.
    const NoCaseVariant no_case_variant = [&] {
      return message_name_known(s.base_directory, candidate) == NameKnown::kFree;
    };
    bool other_file = false;
    const uint16_t rc =
        s.unnamed
            ? link_unnamed_file(s.message_file.disk_file(), name, no_case_variant)
            : store_temporary_file(s.message_file.disk_file(), name, other_file, no_case_variant);
    // The number's name holds something else than the message written: a neighbour
    // swapped it. It is not ours to remove, and the message is not stored.
    if (rc == 0 && other_file) return kMsgDirNotStoredAsWritten;
    if (rc == 0) {
      number = candidate;
      return 0;
    }
    if (rc != kDosFileExists) return rc;
    scan_directory();
    candidate = next_candidate(candidate);
  }
  return kMsgDirBaseFull;
}

// The number to try after a taken one: the next, or one above the highest in use when
// another program stored above it meanwhile.
int32_t MsgDirBase::next_candidate(int32_t taken) {
  return std::max(first_free_number(highest_message_number()), taken + 1);
}

uint32_t MsgDirBase::take_next_free_number() {
  for (int32_t candidate = first_free_number(highest_message_number());
       candidate <= kHighestMessageNumber; candidate = next_candidate(candidate)) {
    if (!platform_name_taken(numbered_file_name(candidate))) {
      mark_used(candidate, true);
      return static_cast<uint32_t>(candidate);
    }
  }
  return 0;
}

uint16_t MsgDirBase::always_zero() {
  return 0;
}
bool MsgDirBase::always_true() {
  return true;
}
void MsgDirBase::rewrite_header() {}

}  // namespace quelp
