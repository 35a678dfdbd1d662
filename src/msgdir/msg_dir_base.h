// MsgDirBase: a message base kept as a directory of numbered *.MSG files. A message is
// composed in an unnamed (or else a temporary) file and becomes visible under its number
// only when saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/base_codes.h"
#include "msgbase/message_base.h"
#include "support/fido_address.h"

namespace quelp {

// Status and error codes of the directory base (their numbers are in the shared table).
inline constexpr uint16_t kMsgDirMissing = kBaseDirectoryMissing;               // open_base
inline constexpr uint16_t kMsgDirNotCreated = kBaseNotCreated;                  // create_base
inline constexpr uint16_t kMsgDirNoTempName = kBaseNoTempName;                  // start_new_message
inline constexpr uint16_t kMsgDirTempOpenFailed = kBaseTempNotOpened;           // start_new_message
inline constexpr uint16_t kMsgDirBaseFull = kBaseFull;                          // save_message
inline constexpr uint16_t kMsgDirNotStoredAsWritten = kBaseNotStoredAsWritten;  // save_message
inline constexpr uint16_t kMsgDirNothingToSave = kBaseNoMessage;                // save_message
inline constexpr uint16_t kMsgDirFileMissing = kBaseMessageFileMissing;      // read_message_header
inline constexpr uint16_t kMsgDirFileNotOpened = kBaseMessageFileNotOpened;  // read_message_header

class MsgDirBase : public MessageBase {
 public:
  MsgDirBase();
  ~MsgDirBase() override;

  void set_base_path(std::string_view path) override;
  uint16_t open_base() override;
  uint16_t close_base() override;
  uint16_t create_base(uint16_t value1, uint16_t value2) override;
  bool base_exists() override;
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

  // Loads messages for reading only (the --list/--read tools): a message file is then
  // opened read-only, so nothing loaded can be changed through this base.
  void set_read_only(bool on);

  // The number the next save_message would store under, found without writing: the
  // save's own search, asking whether an entry holds each name (a file, a case variant,
  // a directory, a link) instead of claiming it; 0 when no number is left. The number
  // counts as used from then on, so a further call gives the one after the next save.
  uint32_t take_next_free_number();

  // Operations of the directory base's own reading.
  void set_default_zone(uint16_t zone);
  void parse_intl_kludge(std::string_view line);
  void parse_point_kludge(std::string_view line);
  void process_kludge_line(std::string_view line);
  bool parse_header_date();
  uint16_t read_header_word(uint16_t offset);
  uint8_t read_header_byte(uint16_t offset);
  std::string read_header_text(uint16_t offset, uint16_t maximum);

 private:
  struct State;

  void scan_directory();
  bool is_used(int32_t number) const;
  void mark_used(int32_t number, bool used);
  std::string numbered_file_name(int32_t number) const;
  std::string stored_file_name(int32_t number) const;
  void discard();
  bool start_unnamed_file();
  uint16_t create_temp_file(const std::string& name);
  void close_reading();
  void note_file_failure();
  uint16_t io_failure_code() const;
  void write_bytes_at(int64_t offset, const uint8_t* bytes, uint16_t count);
  void read_bytes_at(int64_t offset, uint8_t* buffer, uint16_t count, uint16_t& got);
  void write_word_at(int32_t offset, uint16_t value);
  void write_packed_at(int32_t offset, uint32_t value);
  void write_text_at(int32_t offset, std::string_view text);
  void write_text_field(int32_t offset, std::string_view text, size_t max_length);
  void set_attribute(uint16_t bit, bool on);
  bool has_attribute(uint16_t bit);
  void start_control_line();
  // Each line on a line of its own.
  void write_address_lines(const std::vector<std::string>& lines);
  uint16_t store_under_free_number(int32_t& number);
  int32_t next_candidate(int32_t taken);
  void scan_body();

  std::unique_ptr<State> state_;
};

}  // namespace quelp
