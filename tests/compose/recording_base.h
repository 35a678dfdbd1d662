// A MessageWriter that records every call made to it, for testing what the composing
// hands to a base and in which order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "msgbase/message_writer.h"

namespace quelp::testing {

// Turns each writer call into one string in calls, in the order made, so a test can compare the
// whole sequence with a list. The setters and line writers pass their argument as text through
// record, while start_new_message and save_message add their bare names. No message is kept, and
// calls is not cleared between messages, so a second one follows the first.
class RecordingBase : public MessageWriter {
 public:
  // The result save_message gives.
  uint16_t save_result = 0;
  // One entry per call: the operation's name, a blank and its arguments.
  std::vector<std::string> calls;

  // The number is widened to an int, so kind 2 is recorded as "set_mail_kind 2", not as a
  // character.
  void set_mail_kind(uint8_t kind) override { record("set_mail_kind", std::to_string(kind)); }
  void start_new_message() override { calls.push_back("start_new_message"); }
  void set_dest_address(const FidoAddress& address) override {
    record("set_dest_address", show(address));
  }
  void set_orig_address(const FidoAddress& address) override {
    record("set_orig_address", show(address));
  }
  void set_from_name(std::string_view name) override { record("set_from_name", name); }
  void set_to_name(std::string_view name) override { record("set_to_name", name); }
  void set_subject(std::string_view subject) override { record("set_subject", subject); }
  void set_date_text(std::string_view date) override { record("set_date_text", date); }
  void set_time_text(std::string_view time) override { record("set_time_text", time); }
  // A bool becomes 1 or 0 here, as in "set_local 1".
  void set_local(bool on) override { record("set_local", std::to_string(on)); }
  void set_private(bool on) override { record("set_private", std::to_string(on)); }
  void set_crash(bool on) override { record("set_crash", std::to_string(on)); }
  void set_kill_sent(bool on) override { record("set_kill_sent", std::to_string(on)); }
  void set_sent(bool on) override { record("set_sent", std::to_string(on)); }
  void set_file_attach(bool on) override { record("set_file_attach", std::to_string(on)); }
  void set_file_request(bool on) override { record("set_file_request", std::to_string(on)); }
  void set_ignored_flag(bool on) override { record("set_ignored_flag", std::to_string(on)); }
  void write_text_line(std::string_view text) override { record("write_text_line", text); }
  void write_kludge_line(std::string_view text) override { record("write_kludge_line", text); }
  uint16_t save_message() override {
    // Recorded whatever save_result is, so a save that is to fail shows up too.
    calls.push_back("save_message");
    return save_result;
  }

 private:
  // The point is written even when it is 0: {1, 10, 40, 0} gives "1:10/40.0".
  static std::string show(const FidoAddress& a) {
    return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) +
           "." + std::to_string(a.point);
  }
  // Both views are copied, so entries outlive the caller's text. An empty argument still leaves
  // the blank, as in "write_text_line ".
  void record(std::string_view operation, std::string_view arguments) {
    calls.push_back(std::string(operation) + " " + std::string(arguments));
  }
};

}  // namespace quelp::testing
