// PreviewBase: a message writer that only collects the lines composed into it, for the
// preview of a message's full text. It touches no file; saving keeps the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "msgbase/message_writer.h"

namespace quelp {

class PreviewBase : public MessageWriter {
 public:
  // adds_address_lines: add the INTL, FMPT and TOPT lines to netmail the way the *.MSG
  // directory base writes them into the text, a Squish base among its control lines (a
  // JAM base keeps addresses in its header).
  explicit PreviewBase(bool adds_address_lines) : adds_address_lines_(adds_address_lines) {}

  // The message's lines in order, control lines beginning with character 1.
  const std::vector<std::string>& lines() const { return lines_; }

  void set_mail_kind(uint8_t kind) override { mail_kind_ = kind; }
  void start_new_message() override;
  void set_dest_address(const FidoAddress& address) override;
  void set_orig_address(const FidoAddress& address) override;
  void set_from_name(std::string_view) override {}
  void set_to_name(std::string_view) override {}
  void set_subject(std::string_view) override {}
  void set_date_text(std::string_view) override {}
  void set_time_text(std::string_view) override {}
  void set_local(bool) override {}
  void set_private(bool) override {}
  void set_crash(bool) override {}
  void set_kill_sent(bool) override {}
  void set_sent(bool) override {}
  void set_file_attach(bool) override {}
  void set_file_request(bool) override {}
  void write_text_line(std::string_view text) override;
  uint16_t save_message() override { return 0; }

 private:
  bool adds_address_lines_;
  uint8_t mail_kind_ = kMailKindEcho;
  FidoAddress orig_;
  FidoAddress dest_;
  std::vector<std::string> lines_;
};

}  // namespace quelp
