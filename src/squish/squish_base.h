// SquishBase: the MessageBase implementation for a Squish base, the data file stem.sqd
// (a base header and a linked list of frames, one per message) and the index stem.sqi
// (one record per message); the last-read file stem.sql is used only when it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "msgbase/base_codes.h"
#include "msgbase/message_base.h"
#include "msgbase/netmail_address_lines.h"

namespace quelp {

struct SquishBaseState;

// Result of save_message (and of the header rewrite) when the base lock could not be
// taken within the retries.
inline constexpr uint16_t kSquishLockFailed = 5;
// The base header or a frame holds values that cannot be right: a header size other than
// 256, a frame header size other than 28, an offset outside the file, a broken link.
inline constexpr uint16_t kSquishInvalidData = 13;
// The message does not fit: the data file would grow past the 4 GiB its 32-bit offsets
// address, or the message count or unique ids are used up.
inline constexpr uint16_t kSquishBaseFull = kBaseFull;
// save_message without a started message, or a second save of the same one;
// rewrite_header without a header loaded for the current number.
inline constexpr uint16_t kSquishNoMessage = kBaseNoMessage;
// delete_message: this base does not take messages out; that is the packer's work.
inline constexpr uint16_t kSquishNotSupported = kBaseNotSupported;

class SquishBase : public MessageBase {
 public:
  SquishBase();
  ~SquishBase() override;

  // Opens the base's files for reading only (the --list/--read tools): nothing can then be
  // written, locked or changed through this base. Takes effect at the next open_base.
  void set_read_only(bool on) { read_only_ = on; }

  // The I/O code left by the operations that return none (reading, rewriting).
  uint16_t last_error() const { return last_error_; }

  void set_base_path(std::string_view path) override;
  uint16_t open_base() override;
  uint16_t close_base() override;
  // Makes an empty base: the data file with its base header and an empty index (and
  // missing directories above the stem); 80, with nothing touched, when either is there.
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
  // A control line goes into the frame's control information; INTL, FMPT and TOPT are
  // left out, since a netmail message gets them from its addresses as they are set.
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
  uint32_t seek_last_message() override;

 private:
  void set_attribute(uint32_t mask, bool on);
  bool has_attribute(uint32_t mask) const;
  uint16_t read_base_header();
  uint16_t write_base_header();
  int64_t highest_number();
  uint16_t load_index_entry(int64_t number);
  bool message_present(int64_t number);
  uint16_t load_frame_at(uint32_t offset, bool whole_header);
  void add_address_lines(AddressSide side);
  uint16_t append_frame(std::string_view control, uint32_t& frame_offset);
  uint16_t link_frame(uint32_t frame_offset);
  uint16_t store_index_record(uint32_t frame_offset);
  void undo_save(int64_t data_size, int64_t index_size, uint32_t previous_next, bool linked);
  bool refill_window();

  std::unique_ptr<SquishBaseState> state_;
  uint16_t last_error_ = 0;
  bool read_only_ = false;
};

}  // namespace quelp
