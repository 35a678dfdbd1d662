// Helpers of the *.MSG base tests: stored message files written the way other programs
// write them, and the netmail and echo messages composed in the poster's order.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "msgbase/message_base.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/stored_message.h"
#include "support/fido_address.h"
#include "test_util.h"

namespace quelp::testing {

// A stored message file: the encoded header followed by the body as given (the caller
// adds the closing NUL if it wants one).
inline std::string stored_message_bytes(const StoredHeader& header, const std::string& body) {
  std::string bytes(kHeaderSize, '\0');
  encode_stored_header(header, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes + body;
}

inline void write_stored_message(const TempDir& dir, const std::string& name,
                                 const StoredHeader& header, const std::string& body) {
  write_file(dir.file(name), stored_message_bytes(header, body));
}

struct PostedMessage {
  bool netmail = true;
  std::string from_name = "Sysop Quelp";
  std::string to_name = "Point Keeper";
  std::string subject = "Monthly reminder";
  FidoAddress orig{1, 10, 20, 3};
  FidoAddress dest{1, 10, 40, 0};
  std::string msgid = "1:10/20.3 1a2b3c4d";
  std::string date_text = "03-05-96";
  std::string time_text = "14:07:33";
  bool kill_file_sent = true;
  std::string text = "Hello there.";
  std::string origin = "Quelp test (1:10/20.3)";
};

// Drives a started base through the calls the poster makes, up to (not including) the
// save.
inline void compose_as_poster(MessageBase& base, const PostedMessage& m) {
  base.write_kludge_line(std::string(1, kSoh) + "MSGID: " + m.msgid);
  base.set_from_name(m.from_name);
  base.set_orig_address(m.orig);
  base.set_to_name(m.to_name);
  base.set_dest_address(m.dest);
  base.set_subject(m.subject);
  base.set_date_text(m.date_text);
  base.set_time_text(m.time_text);
  base.set_local(true);
  if (m.netmail) {
    base.set_ignored_flag(true);
    base.set_kill_sent(true);
    base.set_private(true);
    base.set_sent(false);
    base.set_crash(false);
    base.set_file_attach(false);
    base.set_file_request(false);
    if (m.kill_file_sent) base.write_kludge_line(std::string(1, kSoh) + "FLAGS KFS");
  }
  base.write_text_line(m.text);
  base.write_text_line("--- Quelp 1.04");
  if (!m.netmail) base.write_text_line(" * Origin: " + m.origin);
}

// One whole posting on a fresh base object, as the poster does it; gives the save's
// status and the stored number.
inline uint16_t post_one(const std::string& directory, const PostedMessage& m,
                         int32_t* number = nullptr) {
  MsgDirBase base;
  base.set_base_path(directory);
  const uint16_t opened = base.open_base();
  if (opened != 0) return opened;
  base.set_mail_kind(m.netmail ? kMailKindNetmail : kMailKindEcho);
  base.start_new_message();
  compose_as_poster(base, m);
  const uint16_t status = base.save_message();
  if (number != nullptr) *number = base.get_message_number();
  base.close_base();
  return status;
}

// A bindfs mount of a directory while it lives, when FUSE and bindfs are there: a FUSE
// file system without unnamed files and without rename-without-replace.
class BindMount {
 public:
  BindMount(const std::string& source, const std::string& target) : target_(target) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) return;
    if (run_command("command -v bindfs >/dev/null 2>&1", nullptr) != 0) return;
    mounted_ = run_command("bindfs '" + source + "' '" + target + "' 2>/dev/null", nullptr) == 0;
  }
  ~BindMount() {
    if (mounted_) (void)run_command("fusermount -u '" + target_ + "' 2>/dev/null", nullptr);
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string target_;
  bool mounted_ = false;
};

}  // namespace quelp::testing
