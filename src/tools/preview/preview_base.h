// PreviewBase: a message base that only collects the lines composed into it, for the
// preview of a message's full text. It touches no file; saving keeps the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "msgbase/message_base.h"

namespace quelp {

class PreviewBase : public MessageBase {
 public:
  // adds_address_lines: add the INTL, FMPT and TOPT lines to netmail the way the *.MSG
  // directory base writes them into the text (a JAM base keeps addresses in its header).
  explicit PreviewBase(bool adds_address_lines) : adds_address_lines_(adds_address_lines) {}

  // The message's lines in order, control lines beginning with character 1.
  const std::vector<std::string>& lines() const { return lines_; }

  void set_base_path(std::string_view) override {}
  uint16_t open_base() override { return 0; }
  uint16_t close_base() override { return 0; }
  uint16_t create_base(uint16_t, uint16_t) override { return 0; }
  bool base_exists() override { return true; }
  void set_dest_address(const FidoAddress& address) override;
  void set_orig_address(const FidoAddress& address) override;
  void set_from_name(std::string_view) override {}
  void set_to_name(std::string_view) override {}
  void set_subject(std::string_view) override {}
  void set_cost(uint16_t) override {}
  void set_reply_to(uint32_t) override {}
  void set_first_reply(uint32_t) override {}
  void set_date_text(std::string_view) override {}
  void set_time_text(std::string_view) override {}
  void set_local(bool) override {}
  void set_received(bool) override {}
  void set_private(bool) override {}
  void set_crash(bool) override {}
  void set_kill_sent(bool) override {}
  void set_sent(bool) override {}
  void set_file_attach(bool) override {}
  void set_return_receipt_request(bool) override {}
  void set_audit_request(bool) override {}
  void set_is_return_receipt(bool) override {}
  void set_file_request(bool) override {}
  void write_text(std::string_view text) override;
  void write_char(char c) override;
  void write_text_line(std::string_view text) override;
  uint16_t save_message() override;
  char read_char() override { return 0; }
  bool is_end_of_text() override { return true; }
  std::string read_text_line(uint16_t) override { return ""; }
  bool is_line_continued() override { return false; }
  std::string get_from_name() override { return ""; }
  std::string get_to_name() override { return ""; }
  std::string get_subject() override { return ""; }
  uint16_t get_cost() override { return 0; }
  std::string get_date_text() override { return ""; }
  std::string get_time_text() override { return ""; }
  uint32_t get_reply_to() override { return 0; }
  uint32_t get_first_reply() override { return 0; }
  uint32_t get_message_number() override { return 0; }
  FidoAddress get_orig_address() override { return orig_; }
  FidoAddress get_dest_address() override { return dest_; }
  bool is_local() override { return false; }
  bool is_crash() override { return false; }
  bool is_kill_sent() override { return false; }
  bool is_sent() override { return false; }
  bool is_file_attach() override { return false; }
  bool is_return_receipt_request() override { return false; }
  bool is_audit_request() override { return false; }
  bool is_return_receipt() override { return false; }
  bool is_file_request() override { return false; }
  bool is_received() override { return false; }
  bool is_private() override { return false; }
  bool is_deleted() override { return false; }
  bool always_true() override { return true; }
  uint32_t get_position() override { return 0; }
  void set_position(uint32_t) override {}
  void read_message_header() override {}
  void rewind_text() override {}
  void start_new_message() override;
  void seek_message(uint32_t) override {}
  void seek_next() override {}
  void seek_prev() override {}
  bool seek_found() override { return false; }
  void start_addressee_search(std::string_view, std::string_view) override {}
  void search_next() override {}
  bool search_found() override { return false; }
  uint32_t highest_message_number() override { return 0; }
  void set_mail_kind(uint8_t kind) override { mail_kind_ = kind; }
  uint16_t always_zero() override { return 0; }
  void rewrite_header() override {}
  uint16_t delete_message() override { return 0; }
  uint32_t count_messages() override { return 0; }
  uint32_t get_last_read(int32_t) override { return 0; }
  void set_last_read(int32_t, uint32_t) override {}
  int64_t get_text_position() override { return 0; }
  void set_text_position(int64_t) override {}

 private:
  void end_partial_line();

  bool adds_address_lines_;
  uint8_t mail_kind_ = kMailKindEcho;
  FidoAddress orig_;
  FidoAddress dest_;
  std::vector<std::string> lines_;
  std::string partial_;  // text written without its line end yet
};

}  // namespace quelp
