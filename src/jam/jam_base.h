// JamBase: the MessageBase implementation for a JAM base, the four files stem.jhr
// (headers), stem.jdt (texts), stem.jdx (index) and stem.jlr (last-read pointers).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/base_codes.h"
#include "msgbase/message_base.h"

namespace quelp {

struct JamBaseState;
struct JamIndexRecord;

// set_base_path keeps this many characters of the stem.
inline constexpr size_t kJamBasePathLength = 124;
// Result of save_message when the base lock could not be taken.
inline constexpr uint16_t kJamLockFailed = 5;
// A record of the base holds values that cannot be right (an offset or length beyond
// its file or the 32-bit range); the read stops there.
inline constexpr uint16_t kJamInvalidData = 13;
// Result of save_message when the message does not fit: the text or header file has
// reached the 4 GiB its 32-bit offsets address, or the message numbers are used up.
inline constexpr uint16_t kJamBaseFull = kBaseFull;
// save_message without a started message, or a second save of the same message;
// rewrite_header or delete_message without a header loaded for the current number.
inline constexpr uint16_t kJamNoMessage = kBaseNoMessage;

class JamBase : public MessageBase {
 public:
  JamBase();
  // Closes the base when open and removes the spill file of a message never saved.
  ~JamBase() override;

  // Opens the base's files for reading only (the --list/--read tools): nothing can then be
  // written, locked or changed through this base. Takes effect at the next open_base.
  void set_read_only(bool on) { read_only_ = on; }

  // The I/O code left by the operations that return none (reading, spilling text).
  uint16_t last_error() const { return last_error_; }

  void set_base_path(std::string_view path) override;
  uint16_t open_base() override;
  uint16_t close_base() override;
  // Makes the four files of an empty base (and missing directories above the stem); 80,
  // with nothing touched, when any of the four is there already.
  uint16_t create_base(uint16_t value1, uint16_t value2) override;
  bool base_exists() override;
  bool lock_base() override;
  bool unlock_base() override;

  void set_dest_address(const FidoAddress& address) override;
  void set_orig_address(const FidoAddress& address) override;
  void set_from_name(std::string_view name) override;
  void set_to_name(std::string_view name) override;
  void set_subject(std::string_view subject) override;
  void set_cost(uint16_t cost) override;
  void set_reply_to(uint32_t number) override;
  void set_first_reply(uint32_t number) override;
  void set_date_text(std::string_view date) override;
  void set_time_text(std::string_view time) override;
  void set_local(bool on) override;
  void set_received(bool on) override;
  void set_private(bool on) override;
  void set_crash(bool on) override;
  void set_kill_sent(bool on) override;
  void set_sent(bool on) override;
  void set_file_attach(bool on) override;
  void set_return_receipt_request(bool on) override;
  void set_audit_request(bool on) override;
  void set_is_return_receipt(bool on) override;
  void set_file_request(bool on) override;
  void write_text(std::string_view text) override;
  void write_char(char c) override;
  void write_text_line(std::string_view text) override;
  void write_kludge_line(std::string_view text) override;
  uint16_t save_message() override;

  char read_char() override;
  bool is_end_of_text() override;
  std::string read_text_line(uint16_t width) override;
  bool is_line_continued() override;
  std::string get_from_name() override;
  std::string get_to_name() override;
  std::string get_subject() override;
  uint16_t get_cost() override;
  std::string get_date_text() override;
  std::string get_time_text() override;
  uint32_t get_reply_to() override;
  uint32_t get_first_reply() override;
  uint32_t get_next_reply() override;
  void set_next_reply(uint32_t number) override;
  uint32_t get_message_number() override;
  FidoAddress get_orig_address() override;
  FidoAddress get_dest_address() override;
  bool is_local() override;
  bool is_crash() override;
  bool is_kill_sent() override;
  bool is_sent() override;
  bool is_file_attach() override;
  bool is_return_receipt_request() override;
  bool is_audit_request() override;
  bool is_return_receipt() override;
  bool is_file_request() override;
  bool is_received() override;
  bool is_private() override;
  bool is_deleted() override;
  bool always_true() override;
  uint32_t get_position() override;
  void set_position(uint32_t position) override;
  void read_message_header() override;
  void rewind_text() override;
  void start_new_message() override;
  void seek_message(uint32_t number) override;
  void seek_next() override;
  void seek_prev() override;
  bool seek_found() override;
  void start_addressee_search(std::string_view name1, std::string_view name2) override;
  void search_next() override;
  bool search_found() override;
  uint32_t highest_message_number() override;
  void set_mail_kind(uint8_t kind) override;
  uint16_t always_zero() override;
  void rewrite_header() override;
  uint16_t delete_message() override;
  uint32_t count_messages() override;
  uint32_t get_last_read(int32_t user_index) override;
  void set_last_read(int32_t user_index, uint32_t value) override;
  int64_t get_text_position() override;
  void set_text_position(int64_t position) override;
  // The number of the last existing message, which it makes current; 0 when there is
  // none. (The shared body would answer the number of the header loaded last.)
  uint32_t seek_last_message() override;

 private:
  void set_attribute(uint32_t mask, bool on);
  bool has_attribute(uint32_t mask);
  void add_subfield(uint16_t id, std::string_view value);
  void discard_message();
  uint16_t spill_buffer();
  uint16_t store_text();
  bool fits_the_base(int64_t text_size, int64_t header_size);
  uint16_t store_header(int64_t header_offset);
  uint16_t store_index_record(int64_t index_end, int64_t header_offset);
  void undo_appends(int64_t text_size, int64_t header_size, int64_t index_size);
  // The guard of the base header's counters (jam_base_heal.cc), under the lock.
  uint16_t mark_save(uint32_t index_records, uint32_t header_offset);
  void unmark_save();
  void heal_counters(uint32_t index_records);
  uint16_t count_live_messages(uint32_t records, uint32_t& live);
  uint16_t read_index_record(uint32_t position, JamIndexRecord& record);
  int64_t index_record_total();
  int64_t highest_number();
  uint16_t load_index_entry();
  bool record_present();
  uint16_t load_header_at(uint32_t hdr_offset);
  void take_subfields(bool build_kludges);
  // Adds one line to kludge_text: ^A (when control), prefix, data and CR.
  void append_kludge(bool control, std::string_view prefix, std::string_view data);
  bool refill_text_buffer();

  std::unique_ptr<JamBaseState> state_;
  std::unique_ptr<uint8_t[]> header_buffer_;
  std::unique_ptr<uint8_t[]> index_cache_;
  std::unique_ptr<uint8_t[]> text_buffer_;
  uint16_t last_error_ = 0;
  bool read_only_ = false;
};

}  // namespace quelp
