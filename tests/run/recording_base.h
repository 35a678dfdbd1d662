// A MessageBase that records every call made to it, for testing what the poster hands
// to a base and in which order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "msgbase/message_base.h"

namespace quelp::testing {

// Stands in for a real message base: each override appends one line to calls and then gives a
// fixed answer, so a test compares calls with the sequence it expects. Nothing handed to a setter
// is kept apart from that line, so a getter does not give back what was set. Only open_base and
// save_message answer with values a test can choose, through open_result and save_result.
class RecordingBase : public MessageBase {
 public:
  // Results the base gives.
  uint16_t open_result = 0;
  // Read at the moment save_message is called, so a test may change it between two saves to give
  // them different answers.
  uint16_t save_result = 0;
  // One entry per call: the operation's name, a blank and its arguments joined by ",".
  std::vector<std::string> calls;

  // The path follows the blank unquoted, and an empty one leaves "set_base_path " with the blank
  // at its end. Copying the view into a string keeps the entry valid after the caller's buffer is
  // gone.
  void set_base_path(std::string_view path) override {
    record("set_base_path" + std::string(" ") + std::string(path));
  }
  // The call is recorded before the answer is given, so an open that is made to fail still shows
  // up in calls.
  uint16_t open_base() override {
    record("open_base");
    return open_result;
  }
  uint16_t close_base() override {
    record("close_base");
    return 0;
  }
  // Arguments are joined without a blank after the comma: values 3 and 7 give "create_base 3,7".
  uint16_t create_base(uint16_t value1, uint16_t value2) override {
    record("create_base" + std::string(" ") + std::to_string(value1) + std::string(",") +
           std::to_string(value2));
    return 0;
  }
  // Stays false even after create_base or a successful open_base, since no state is kept.
  bool base_exists() override {
    record("base_exists");
    return false;
  }
  bool lock_base() override {
    record("lock_base");
    return false;
  }
  bool unlock_base() override {
    record("unlock_base");
    return false;
  }
  // Goes through show, so the entry carries all four parts of the address, as in "set_dest_address
  // 2:280/1.0".
  void set_dest_address(const FidoAddress& address) override {
    record("set_dest_address" + std::string(" ") + show(address));
  }
  void set_orig_address(const FidoAddress& address) override {
    record("set_orig_address" + std::string(" ") + show(address));
  }
  void set_from_name(std::string_view name) override {
    record("set_from_name" + std::string(" ") + std::string(name));
  }
  void set_to_name(std::string_view name) override {
    record("set_to_name" + std::string(" ") + std::string(name));
  }
  void set_subject(std::string_view subject) override {
    record("set_subject" + std::string(" ") + std::string(subject));
  }
  void set_cost(uint16_t cost) override {
    record("set_cost" + std::string(" ") + std::to_string(cost));
  }
  void set_reply_to(uint32_t number) override {
    record("set_reply_to" + std::string(" ") + std::to_string(number));
  }
  void set_first_reply(uint32_t number) override {
    record("set_first_reply" + std::string(" ") + std::to_string(number));
  }
  void set_date_text(std::string_view date) override {
    record("set_date_text" + std::string(" ") + std::string(date));
  }
  void set_time_text(std::string_view time) override {
    record("set_time_text" + std::string(" ") + std::string(time));
  }
  // The flag becomes a number, so entries end in 1 or 0: set_local(true) gives "set_local 1", not
  // "set_local true". The other flag setters do the same.
  void set_local(bool on) override { record("set_local" + std::string(" ") + std::to_string(on)); }
  void set_received(bool on) override {
    record("set_received" + std::string(" ") + std::to_string(on));
  }
  void set_private(bool on) override {
    record("set_private" + std::string(" ") + std::to_string(on));
  }
  void set_crash(bool on) override { record("set_crash" + std::string(" ") + std::to_string(on)); }
  void set_kill_sent(bool on) override {
    record("set_kill_sent" + std::string(" ") + std::to_string(on));
  }
  void set_sent(bool on) override { record("set_sent" + std::string(" ") + std::to_string(on)); }
  void set_file_attach(bool on) override {
    record("set_file_attach" + std::string(" ") + std::to_string(on));
  }
  void set_return_receipt_request(bool on) override {
    record("set_return_receipt_request" + std::string(" ") + std::to_string(on));
  }
  void set_audit_request(bool on) override {
    record("set_audit_request" + std::string(" ") + std::to_string(on));
  }
  void set_is_return_receipt(bool on) override {
    record("set_is_return_receipt" + std::string(" ") + std::to_string(on));
  }
  void set_file_request(bool on) override {
    record("set_file_request" + std::string(" ") + std::to_string(on));
  }
  // One call is one entry, however many lines the text holds; line ends inside it stay as they
  // are. Text split over two calls therefore compares differently from the same text in one.
  void write_text(std::string_view text) override {
    record("write_text" + std::string(" ") + std::string(text));
  }
  // The string is built from the character itself, because std::to_string would give its code: 'A'
  // is recorded as "write_char A", not "write_char 65". A zero character is kept as a byte of the
  // entry.
  void write_char(char c) override { record("write_char" + std::string(" ") + std::string(1, c)); }
  // No line end is added to the entry; the operation's name alone tells it from write_text.
  void write_text_line(std::string_view text) override {
    record("write_text_line" + std::string(" ") + std::string(text));
  }
  void write_kludge_line(std::string_view text) override {
    record("write_kludge_line" + std::string(" ") + std::string(text));
  }
  uint16_t save_message() override {
    record("save_message");
    return save_result;
  }
  char read_char() override {
    record("read_char");
    return 0;
  }
  // Never turns true, so a loop that reads until the end of the text would not finish on this base
  // and calls would keep growing. It suits code that writes messages, not code that reads them.
  bool is_end_of_text() override {
    record("is_end_of_text");
    return false;
  }
  std::string read_text_line(uint16_t width) override {
    record("read_text_line" + std::string(" ") + std::to_string(width));
    return {};
  }
  std::string read_visible_line(uint16_t width) override {
    record("read_visible_line" + std::string(" ") + std::to_string(width));
    return {};
  }
  bool is_line_continued() override {
    record("is_line_continued");
    return false;
  }
  std::string get_from_name() override {
    record("get_from_name");
    return {};
  }
  std::string get_to_name() override {
    record("get_to_name");
    return {};
  }
  std::string get_subject() override {
    record("get_subject");
    return {};
  }
  uint16_t get_cost() override {
    record("get_cost");
    return 0;
  }
  std::string get_date_text() override {
    record("get_date_text");
    return {};
  }
  std::string get_time_text() override {
    record("get_time_text");
    return {};
  }
  uint32_t get_reply_to() override {
    record("get_reply_to");
    return 0;
  }
  uint32_t get_first_reply() override {
    record("get_first_reply");
    return 0;
  }
  uint32_t get_next_reply() override {
    record("get_next_reply");
    return 0;
  }
  void set_next_reply(uint32_t number) override {
    record("set_next_reply" + std::string(" ") + std::to_string(number));
  }
  uint32_t get_message_number() override {
    record("get_message_number");
    return 0;
  }
  // Gives a default address, whatever set_orig_address was told before.
  FidoAddress get_orig_address() override {
    record("get_orig_address");
    return {};
  }
  FidoAddress get_dest_address() override {
    record("get_dest_address");
    return {};
  }
  bool is_local() override {
    record("is_local");
    return false;
  }
  bool is_crash() override {
    record("is_crash");
    return false;
  }
  bool is_kill_sent() override {
    record("is_kill_sent");
    return false;
  }
  bool is_sent() override {
    record("is_sent");
    return false;
  }
  bool is_file_attach() override {
    record("is_file_attach");
    return false;
  }
  bool is_return_receipt_request() override {
    record("is_return_receipt_request");
    return false;
  }
  bool is_audit_request() override {
    record("is_audit_request");
    return false;
  }
  bool is_return_receipt() override {
    record("is_return_receipt");
    return false;
  }
  bool is_file_request() override {
    record("is_file_request");
    return false;
  }
  bool is_received() override {
    record("is_received");
    return false;
  }
  bool is_private() override {
    record("is_private");
    return false;
  }
  bool is_deleted() override {
    record("is_deleted");
    return false;
  }
  bool always_true() override {
    record("always_true");
    return false;
  }
  uint32_t get_position() override {
    record("get_position");
    return 0;
  }
  // Recorded only: get_position still answers 0 afterwards.
  void set_position(uint32_t position) override {
    record("set_position" + std::string(" ") + std::to_string(position));
  }
  void read_message_header() override { record("read_message_header"); }
  void rewind_text() override { record("rewind_text"); }
  void start_new_message() override { record("start_new_message"); }
  void seek_message(uint32_t number) override {
    record("seek_message" + std::string(" ") + std::to_string(number));
  }
  void seek_next() override { record("seek_next"); }
  void seek_prev() override { record("seek_prev"); }
  // False after any seek, so a walk that goes on while a message is found ends at its first check.
  bool seek_found() override {
    record("seek_found");
    return false;
  }
  // The names are not escaped, so a comma inside one is ambiguous: "a,b" with "c" and "a" with
  // "b,c" leave the same entry.
  void start_addressee_search(std::string_view name1, std::string_view name2) override {
    record("start_addressee_search" + std::string(" ") + std::string(name1) + std::string(",") +
           std::string(name2));
  }
  void search_next() override { record("search_next"); }
  bool search_found() override {
    record("search_found");
    return false;
  }
  uint32_t highest_message_number() override {
    record("highest_message_number");
    return 0;
  }
  // The byte is widened to int by std::to_string, so a kind of 2 is recorded as the digit 2 and
  // not as a control character.
  void set_mail_kind(uint8_t kind) override {
    record("set_mail_kind" + std::string(" ") + std::to_string(kind));
  }
  uint16_t always_zero() override {
    record("always_zero");
    return 0;
  }
  void rewrite_header() override { record("rewrite_header"); }
  uint16_t delete_message() override {
    record("delete_message");
    return 0;
  }
  void set_ignored_flag(bool on) override {
    record("set_ignored_flag" + std::string(" ") + std::to_string(on));
  }
  uint32_t count_messages() override {
    record("count_messages");
    return 0;
  }
  uint32_t get_last_read(int32_t user_index) override {
    record("get_last_read" + std::string(" ") + std::to_string(user_index));
    return 0;
  }
  // The user index comes first and may be negative: index -1 with value 25 gives "set_last_read
  // -1,25".
  void set_last_read(int32_t user_index, uint32_t value) override {
    record("set_last_read" + std::string(" ") + std::to_string(user_index) + std::string(",") +
           std::to_string(value));
  }
  uint32_t get_message_number_alias() override {
    record("get_message_number_alias");
    return 0;
  }
  int64_t get_text_position() override {
    record("get_text_position");
    return 0;
  }
  void set_text_position(int64_t position) override {
    record("set_text_position" + std::string(" ") + std::to_string(position));
  }
  uint32_t seek_last_message() override {
    record("seek_last_message");
    return 0;
  }

 private:
  // Writes zone:net/node.point, with the point present even when it is zero: 2, 280, 5555 and 0
  // give "2:280/5555.0". Expected entries in a test must therefore spell out the ".0".
  static std::string show(const FidoAddress& a) {
    return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) +
           "." + std::to_string(a.point);
  }
  // Appending keeps calls in the order they were made, across all operations. The class never
  // empties the list, so a test that uses one base for several steps has to clear calls itself or
  // compare the whole history.
  void record(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace quelp::testing
