// Helpers for the Squish base tests: the files of a base read back and decoded
// independently of SquishBase, a message posted the way the run posts one, and a base
// built byte by byte as other programs leave one.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "squish/squish_base.h"
#include "squish/squish_base_header.h"
#include "squish/squish_frame_header.h"
#include "squish/squish_hash.h"
#include "squish/squish_index_record.h"
#include "squish/squish_message_header.h"
#include "support/little_endian.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "test_util.h"

namespace quelp::testing {

struct SquishFiles {
  std::string sqd, sqi;
  bool operator==(const SquishFiles&) const = default;
};

inline SquishFiles read_squish_files(const std::string& stem) {
  return {read_file(stem + ".sqd"), read_file(stem + ".sqi")};
}

inline void write_squish_files(const std::string& stem, const SquishFiles& f) {
  write_file(stem + ".sqd", f.sqd);
  write_file(stem + ".sqi", f.sqi);
}

inline std::span<const uint8_t> squish_bytes(const std::string& s, size_t from = 0) {
  if (from > s.size()) from = s.size();
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()) + from,
                                  s.size() - from);
}

inline std::string bytes_text(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline SquishBaseHeader stored_squish_header(const SquishFiles& f) {
  SquishBaseHeader h;
  decode_squish_base_header(squish_bytes(f.sqd), h);
  return h;
}

inline std::vector<SquishIndexRecord> stored_squish_index(const SquishFiles& f) {
  std::vector<SquishIndexRecord> records;
  for (size_t at = 0; at + 12 <= f.sqi.size(); at += 12) {
    SquishIndexRecord r;
    decode_squish_index_record(squish_bytes(f.sqi, at), r);
    records.push_back(r);
  }
  return records;
}

// One frame as stored: its frame header, message header, control information and text.
struct StoredFrame {
  SquishFrameHeader frame;
  SquishMessageHeader header;
  std::string control;
  std::string text;
};

// The frame at offset; false when the file does not hold all of it.
inline bool stored_frame(const SquishFiles& f, uint32_t offset, StoredFrame& out) {
  if (!decode_squish_frame_header(squish_bytes(f.sqd, offset), out.frame)) return false;
  if (!decode_squish_message_header(squish_bytes(f.sqd, offset + 28), out.header)) return false;
  const size_t body = offset + 28 + 238;
  if (out.frame.msg_length < 238 || out.frame.clen > out.frame.msg_length - 238) return false;
  if (body + out.frame.msg_length - 238 > f.sqd.size()) return false;
  out.control = f.sqd.substr(body, out.frame.clen);
  out.text = f.sqd.substr(body + out.frame.clen, out.frame.msg_length - 238 - out.frame.clen);
  return true;
}

inline void make_squish_base(const std::string& stem) {
  SquishBase base;
  base.set_base_path(stem);
  if (base.create_base(0, 0) != 0) abort();
}

// A message as the run composes an echomail one: MSGID and PID control lines, names,
// addresses, subject, Local, the text lines, tear and origin lines.
struct SquishPost {
  std::string from = "Quelp Poster";
  std::string to = "All";
  std::string subject = "Posted";
  std::vector<std::string> lines = {"Hello there."};
  FidoAddress orig{2, 5020, 9999, 0};
  FidoAddress dest{2, 5020, 9999, 0};
  std::string msgid = "2:5020/9999 12345678";
  bool netmail = false;
};

inline void compose_posted(SquishBase& base, const SquishPost& m) {
  base.set_mail_kind(m.netmail ? kMailKindNetmail : kMailKindEcho);
  base.start_new_message();
  base.write_kludge_line("\x01MSGID: " + m.msgid);
  base.write_kludge_line("\x01PID: Quelp test");
  base.set_from_name(m.from);
  base.set_orig_address(m.orig);
  base.set_to_name(m.to);
  base.set_dest_address(m.dest);
  base.set_subject(m.subject);
  base.set_date_text("12-24-26");
  base.set_time_text("19:51:10");
  base.set_local(true);
  if (m.netmail) {
    base.set_kill_sent(true);
    base.set_private(true);
  }
  for (const std::string& line : m.lines) base.write_text_line(line);
  base.write_text_line("--- Quelp");
  if (!m.netmail) base.write_text_line(" * Origin: Test node (2:5020/9999)");
}

// Opens the base, posts the message and closes it again; the save's code.
inline uint16_t post_squish(const std::string& stem, const SquishPost& m) {
  SquishBase base;
  base.set_base_path(stem);
  const uint16_t opened = base.open_base();
  if (opened != 0) return opened;
  compose_posted(base, m);
  return base.save_message();
}

// A Squish base as other programs leave one, byte by byte.
struct ForeignFrame {
  std::string to = "All";
  std::string subject;
  std::string control;  // stored as given
  std::string text;
  uint16_t frame_type = kSquishFrameNormal;
  uint32_t slack = 0;  // frame_length beyond msg_length
  // On the message list with an index record (otherwise, when free, on the free list).
  bool indexed = true;
  // An index slot left at offset 0 (a writer's slot not yet filled) comes before it.
  bool gap_before = false;
};

struct ForeignBase {
  SquishBaseHeader header;
  SquishFiles files;
  std::vector<uint32_t> offsets;  // of every frame, in order
};

// Frames back to back from 256 on; the indexed ones on the message list in order, the
// free ones on the free list; index records in frame order, with the gaps asked for and
// filler_records zero records behind the last one (beyond num_msg).
inline ForeignBase build_foreign_base(const std::vector<ForeignFrame>& frames,
                                      size_t filler_records = 0) {
  ForeignBase b;
  b.header = new_squish_base_header("foreign");
  std::string sqd(256, '\0');
  std::string sqi;
  std::vector<size_t> messages;
  std::vector<size_t> free_frames;
  auto index_record = [&](const SquishIndexRecord& r) {
    std::array<uint8_t, 12> record{};
    encode_squish_index_record(r, record);
    sqi += bytes_text(record);
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint32_t at = static_cast<uint32_t>(sqd.size());
    b.offsets.push_back(at);
    const ForeignFrame& f = frames[i];
    SquishFrameHeader fh;
    fh.id = kSquishFrameId;
    fh.msg_length = static_cast<uint32_t>(238 + f.control.size() + f.text.size());
    fh.frame_length = fh.msg_length + f.slack;
    fh.clen = static_cast<uint32_t>(f.control.size());
    fh.frame_type = f.frame_type;
    std::array<uint8_t, 28> head{};
    encode_squish_frame_header(fh, head);
    SquishMessageHeader mh;
    mh.attribute = kSquishAttrUid;
    mh.from = "Foreign Writer";
    mh.to = f.to;
    mh.subject = f.subject;
    mh.orig = {2, 5020, 1, 0};
    mh.dest = {2, 5020, 9999, 0};
    mh.date_written = pack_dos_time({2025, 3, 9, 8, 7, 6});
    mh.date_arrived = mh.date_written;
    mh.ftsc_date = "09 Mar 25  08:07:06";
    mh.uid = b.header.uid++;
    std::array<uint8_t, 238> message{};
    encode_squish_message_header(mh, message);
    sqd += bytes_text(head) + bytes_text(message) + f.control + f.text + std::string(f.slack, '\0');
    if (f.gap_before) index_record({});
    if (f.indexed) {
      messages.push_back(i);
      index_record({at, mh.uid, squish_name_hash(f.to)});
    } else if (f.frame_type == kSquishFrameFree) {
      free_frames.push_back(i);
    }
  }
  // The two lists, each linked both ways.
  auto link = [&](const std::vector<size_t>& list, uint32_t& first, uint32_t& last) {
    for (size_t k = 0; k < list.size(); ++k) {
      uint8_t* frame = reinterpret_cast<uint8_t*>(sqd.data()) + b.offsets[list[k]];
      put_u32(frame + 4, k + 1 < list.size() ? b.offsets[list[k + 1]] : 0);
      put_u32(frame + 8, k > 0 ? b.offsets[list[k - 1]] : 0);
    }
    first = list.empty() ? 0 : b.offsets[list.front()];
    last = list.empty() ? 0 : b.offsets[list.back()];
  };
  link(messages, b.header.begin_frame, b.header.last_frame);
  link(free_frames, b.header.free_frame, b.header.last_free_frame);
  b.header.num_msg = static_cast<uint32_t>(sqi.size() / 12);
  b.header.high_msg = b.header.num_msg;
  b.header.end_frame = static_cast<uint32_t>(sqd.size());
  sqi += std::string(12 * filler_records, '\0');
  std::array<uint8_t, 256> block{};
  encode_squish_base_header(b.header, block);
  sqd.replace(0, 256, bytes_text(block));
  b.files = {sqd, sqi};
  return b;
}

// The writes the save makes, counted over every file.
inline int writes_of(const std::function<uint16_t()>& save) {
  int writes = 0;
  platform_faults().write = [&writes](int) -> uint16_t {
    ++writes;
    return 0;
  };
  const uint16_t code = save();
  platform_faults().write = nullptr;
  return code == 0 ? writes : -1;
}

// Runs the save in a child process that is killed right before its write number kill_at
// (counted over every file); the child's wait status (an exit with 0 when the save
// finished and stored, 1 when it failed).
inline int killed_at_write(int kill_at, const std::function<uint16_t()>& save) {
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    int writes = 0;
    platform_faults().write = [&writes, kill_at](int) -> uint16_t {
      if (++writes == kill_at) raise(SIGKILL);
      return 0;
    };
    _exit(save() == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Reads every message through the interface: "subject|to|control lines|text" each, in
// order, each line of the body ended by "\n" instead of CR.
inline std::vector<std::string> read_all_messages(const std::string& stem) {
  std::vector<std::string> out;
  SquishBase base;
  base.set_base_path(stem);
  base.set_read_only(true);
  if (base.open_base() != 0) return {"<not opened>"};
  int guard = 0;
  for (base.seek_message(1); base.seek_found() && ++guard < 100000; base.seek_next()) {
    base.read_message_header();
    std::string body;
    base.rewind_text();
    while (!base.is_end_of_text()) {
      const std::string line = base.read_stored_line();
      if (base.is_end_of_text() && line.empty()) break;
      body += line + "\n";
    }
    out.push_back(base.get_subject() + "|" + base.get_to_name() + "|" + body);
  }
  return out;
}

}  // namespace quelp::testing
