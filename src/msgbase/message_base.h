// MessageBase: the abstract message base through which every base is composed, stored,
// read and maintained. MsgDirBase (a directory of *.MSG files) and JamBase implement it;
// the composing operations it has from MessageWriter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/message_writer.h"
#include "support/fido_address.h"

namespace quelp {

// Message numbers are unsigned 32 bits, as a JAM base stores them (0 is no message);
// text positions are 64 bits wide, so that a text anywhere in a 4 GiB file is reached.
class MessageBase : public MessageWriter {
 public:
  // destroy: closes what is open, discards an unsaved message, frees the state.
  ~MessageBase() override = default;

  virtual void set_base_path(std::string_view path) = 0;
  virtual uint16_t open_base() = 0;
  virtual uint16_t close_base() = 0;
  virtual uint16_t create_base(uint16_t value1, uint16_t value2) = 0;
  virtual bool base_exists() = 0;
  virtual bool lock_base();
  virtual bool unlock_base();
  virtual void set_cost(uint16_t cost) = 0;
  virtual void set_reply_to(uint32_t number) = 0;
  virtual void set_first_reply(uint32_t number) = 0;
  virtual void set_received(bool on) = 0;
  virtual void set_return_receipt_request(bool on) = 0;
  virtual void set_audit_request(bool on) = 0;
  virtual void set_is_return_receipt(bool on) = 0;
  virtual void write_text(std::string_view text) = 0;
  virtual void write_char(char c) = 0;
  virtual char read_char() = 0;
  virtual bool is_end_of_text() = 0;
  virtual std::string read_text_line(uint16_t width) = 0;
  virtual std::string read_visible_line(uint16_t width);
  // The rest of the current line as stored: every byte up to the next CR (not included)
  // or the end of the text, however long, with only NUL and LF dropped; 0x8D is a
  // character of the text here, not a soft CR. Like read_text_line it may give an empty
  // last piece when it finds the text ended.
  std::string read_stored_line();
  virtual bool is_line_continued() = 0;
  virtual std::string get_from_name() = 0;
  virtual std::string get_to_name() = 0;
  virtual std::string get_subject() = 0;
  virtual uint16_t get_cost() = 0;
  virtual std::string get_date_text() = 0;
  virtual std::string get_time_text() = 0;
  virtual uint32_t get_reply_to() = 0;
  virtual uint32_t get_first_reply() = 0;
  virtual uint32_t get_next_reply();
  virtual void set_next_reply(uint32_t number);
  virtual uint32_t get_message_number() = 0;
  virtual FidoAddress get_orig_address() = 0;
  virtual FidoAddress get_dest_address() = 0;
  virtual bool is_local() = 0;
  virtual bool is_crash() = 0;
  virtual bool is_kill_sent() = 0;
  virtual bool is_sent() = 0;
  virtual bool is_file_attach() = 0;
  virtual bool is_return_receipt_request() = 0;
  virtual bool is_audit_request() = 0;
  virtual bool is_return_receipt() = 0;
  virtual bool is_file_request() = 0;
  virtual bool is_received() = 0;
  virtual bool is_private() = 0;
  virtual bool is_deleted() = 0;
  virtual bool always_true() = 0;
  virtual uint32_t get_position() = 0;
  virtual void set_position(uint32_t position) = 0;
  virtual void read_message_header() = 0;
  virtual void rewind_text() = 0;
  virtual void seek_message(uint32_t number) = 0;
  virtual void seek_next() = 0;
  virtual void seek_prev() = 0;
  virtual bool seek_found() = 0;
  virtual void start_addressee_search(std::string_view name1, std::string_view name2) = 0;
  virtual void search_next() = 0;
  virtual bool search_found() = 0;
  virtual uint32_t highest_message_number() = 0;
  virtual uint16_t always_zero() = 0;
  virtual void rewrite_header() = 0;
  virtual uint16_t delete_message() = 0;
  virtual uint32_t count_messages() = 0;
  virtual uint32_t get_last_read(int32_t user_index) = 0;
  virtual void set_last_read(int32_t user_index, uint32_t value) = 0;
  virtual uint32_t get_message_number_alias();
  virtual int64_t get_text_position() = 0;
  virtual void set_text_position(int64_t position) = 0;
  virtual uint32_t seek_last_message();

 protected:
  MessageBase() = default;
  MessageBase(const MessageBase&) = delete;
  MessageBase& operator=(const MessageBase&) = delete;

  // The line being read or written has not ended with a carriage return.
  bool line_continues = false;
};

}  // namespace quelp
