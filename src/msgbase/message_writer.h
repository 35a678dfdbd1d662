// MessageWriter: the operations that compose one new message into a base and save it,
// all the posting needs. MessageBase extends it with opening, reading and maintaining a
// base; the preview's collecting writer and the tests' recorder implement only this.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/fido_address.h"

namespace quelp {

inline constexpr uint8_t kMailKindEcho = 1;
inline constexpr uint8_t kMailKindNetmail = 2;
inline constexpr char kSoh = 1;

class MessageWriter {
 public:
  virtual ~MessageWriter() = default;

  virtual void set_mail_kind(uint8_t kind) = 0;
  virtual void start_new_message() = 0;
  virtual void set_dest_address(const FidoAddress& address) = 0;
  virtual void set_orig_address(const FidoAddress& address) = 0;
  virtual void set_from_name(std::string_view name) = 0;
  virtual void set_to_name(std::string_view name) = 0;
  virtual void set_subject(std::string_view subject) = 0;
  virtual void set_date_text(std::string_view date) = 0;
  virtual void set_time_text(std::string_view time) = 0;
  virtual void set_local(bool on) = 0;
  virtual void set_private(bool on) = 0;
  virtual void set_crash(bool on) = 0;
  virtual void set_kill_sent(bool on) = 0;
  virtual void set_sent(bool on) = 0;
  virtual void set_file_attach(bool on) = 0;
  virtual void set_file_request(bool on) = 0;
  // Default: a base without the flag ignores it.
  virtual void set_ignored_flag(bool on);
  virtual void write_text_line(std::string_view text) = 0;
  // Default: a control line is written as a text line.
  virtual void write_kludge_line(std::string_view text);
  virtual uint16_t save_message() = 0;

 protected:
  MessageWriter() = default;
  MessageWriter(const MessageWriter&) = delete;
  MessageWriter& operator=(const MessageWriter&) = delete;
};

}  // namespace quelp
