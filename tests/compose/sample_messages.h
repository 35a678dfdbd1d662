// The messages the composing and posting tests start from: a crash netmail from a point
// with three text lines and the end marker, and the same as an echo message of LOCAL.
#pragma once

#include <string>

#include "config/outgoing_message.h"

namespace quelp::testing {

inline OutgoingMessage netmail_message() {
  OutgoingMessage m;
  m.send_today = true;
  m.is_netmail = true;
  m.from_name = "Jane Sysop";
  m.orig_address = {1, 10, 20, 3};
  m.to_name = "John Hub";
  m.dest_address = {1, 10, 40, 0};
  m.subject = "Hello";
  m.kill_file_sent = true;
  m.crash = true;
  m.msgid = "1:10/20.3 0123abcd";
  m.origin = "My BBS (1:10/20.3)";
  m.text_lines[0] = "first";
  m.text_lines[1] = "";
  m.text_lines[2] = "third";
  m.text_lines[3] = std::string(kEndOfText);
  m.text_lines[4] = "behind the marker";
  return m;
}

inline OutgoingMessage echo_message() {
  OutgoingMessage m = netmail_message();
  m.is_netmail = false;
  m.area = "LOCAL";
  return m;
}

}  // namespace quelp::testing
