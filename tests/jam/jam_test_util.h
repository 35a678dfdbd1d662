// Helpers for the JAM base tests: the four files read back and decoded independently
// of JamBase, write faults aimed at one file, scoped process settings, and a base
// written byte by byte as other programs write one.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jam/jam_base.h"
#include "jam/jam_base_header.h"
#include "jam/jam_crc.h"
#include "jam/jam_index_record.h"
#include "jam/jam_message_header.h"
#include "jam/jam_subfield.h"
#include "support/date_time.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "test_util.h"

namespace quelp::testing {

struct StoredSubfield {
  uint16_t lo_id = 0;
  std::string data;
  bool operator==(const StoredSubfield&) const = default;
};

struct StoredMessage {
  JamMessageHeader header;
  std::vector<StoredSubfield> subfields;
};

// The bytes of the four files of a base.
struct BaseFiles {
  std::string jhr, jdt, jdx, jlr;
  bool operator==(const BaseFiles&) const = default;
};

inline BaseFiles read_base_files(const std::string& stem) {
  return {read_file(stem + ".jhr"), read_file(stem + ".jdt"), read_file(stem + ".jdx"),
          read_file(stem + ".jlr")};
}

inline std::span<const uint8_t> bytes_of(const std::string& s, size_t from = 0) {
  if (from > s.size()) from = s.size();
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()) + from,
                                  s.size() - from);
}

inline JamBaseHeader stored_base_header(const BaseFiles& f) {
  JamBaseHeader h;
  decode_jam_base_header(bytes_of(f.jhr), h);
  return h;
}

inline std::vector<JamIndexRecord> stored_index(const BaseFiles& f) {
  std::vector<JamIndexRecord> records;
  for (size_t at = 0; at + 8 <= f.jdx.size(); at += 8) {
    JamIndexRecord r;
    decode_jam_index_record(bytes_of(f.jdx, at), r);
    records.push_back(r);
  }
  return records;
}

// The header at offset with all its subfields; false when the file is too short.
inline bool stored_message(const BaseFiles& f, uint32_t offset, StoredMessage& m) {
  if (!decode_jam_message_header(bytes_of(f.jhr, offset), m.header)) return false;
  const std::span<const uint8_t> all = bytes_of(f.jhr, offset + 76);
  if (all.size() < m.header.subfield_len) return false;
  const std::span<const uint8_t> area = all.first(m.header.subfield_len);
  m.subfields.clear();
  JamSubfield sf;
  for (size_t at = 0; at < area.size() && decode_jam_subfield(area, at, sf); at += 8 + sf.dat_len) {
    m.subfields.push_back({sf.lo_id, std::string(sf.data.begin(), sf.data.end())});
  }
  return true;
}

inline std::string stored_text(const BaseFiles& f, const JamMessageHeader& h) {
  if (h.txt_offset > f.jdt.size()) return "";
  return f.jdt.substr(h.txt_offset, h.txt_len);
}

// The path behind a descriptor of this process.
inline std::string fd_path(int fd) {
  char buf[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Makes every write to a file whose path ends with the tail fail with the code while
// it lives; counts the writes it saw to such files.
class WriteFault {
 public:
  WriteFault(std::string tail, uint16_t code) : tail_(std::move(tail)), code_(code) {
    platform_faults().write = [this](int fd) -> uint16_t {
      if (!matches(fd)) return 0;
      ++hits_;
      return code_;
    };
  }
  ~WriteFault() { platform_faults().write = nullptr; }
  WriteFault(const WriteFault&) = delete;
  WriteFault& operator=(const WriteFault&) = delete;
  int hits() const { return hits_; }

 private:
  bool matches(int fd) const {
    const std::string path = fd_path(fd);
    if (tail_ == "*spill*") {
      return !ends_with(path, ".jhr") && !ends_with(path, ".jdt") && !ends_with(path, ".jdx") &&
             !ends_with(path, ".jlr");
    }
    return ends_with(path, tail_);
  }
  std::string tail_;
  uint16_t code_;
  int hits_ = 0;
};

// Counts writes to files whose path ends with the tail, failing none.
class WriteCounter {
 public:
  explicit WriteCounter(std::string tail) : tail_(std::move(tail)) {
    platform_faults().write = [this](int fd) -> uint16_t {
      if (ends_with(fd_path(fd), tail_)) ++count_;
      return 0;
    };
  }
  ~WriteCounter() { platform_faults().write = nullptr; }
  WriteCounter(const WriteCounter&) = delete;
  WriteCounter& operator=(const WriteCounter&) = delete;
  int count() const { return count_; }

 private:
  std::string tail_;
  int count_ = 0;
};

// Runs the test body with the current directory changed (the spill file goes there).
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf) != nullptr) old_ = buf;
    if (chdir(dir.c_str()) != 0) abort();
  }
  ~ScopedCwd() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) abort();
  }

 private:
  std::string old_;
};

// A fresh base at stem; aborts the test run when it cannot be made.
inline void make_base(const std::string& stem) {
  JamBase base;
  base.set_base_path(stem);
  if (base.create_base(0, 0) != 0) abort();
}

// A JAM base as other programs write one, byte by byte: the messages' header fields, and
// what they all carry beside them.
struct ForeignMessage {
  std::string to;  // no recipient subfield when empty
  std::string subject;
  uint32_t attribute = 0;
  bool index_deleted = false;      // the index record says deleted too
  bool index_beyond = false;       // the index record points past the end of the header file
  bool index_into_header = false;  // the index record points into the base header
};

struct ForeignContent {
  std::string from = "Foreign Writer";
  std::string more_subfields;  // encoded subfields after the subject
  std::string text;            // the text; empty: "Text of SUBJECT\r"
};

inline std::string span_text(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// One subfield, encoded.
inline std::string subfield(uint16_t id, const std::string& data) {
  std::vector<uint8_t> bytes(8 + data.size());
  encode_jam_subfield(id, data, bytes);
  return span_text(bytes);
}

inline constexpr DateTimeParts kForeignWritten{2025, 3, 9, 8, 7, 0};

// Writes stem.jhr, .jdt, .jdx and .jlr for the messages, numbered from first on.
inline void write_foreign_base(const std::string& stem, uint32_t first,
                               const std::vector<ForeignMessage>& messages,
                               const ForeignContent& content = {}) {
  JamBaseHeader base = new_jam_base_header(1700000000);
  base.base_msg_num = first;
  std::string jhr(1024, '\0'), jdt, jdx;
  for (size_t i = 0; i < messages.size(); ++i) {
    const ForeignMessage& m = messages[i];
    std::string subfields = subfield(kJamSubSenderName, content.from);
    if (!m.to.empty()) subfields += subfield(kJamSubRecipientName, m.to);
    subfields += subfield(kJamSubSubject, m.subject) + content.more_subfields;
    const std::string text = content.text.empty() ? "Text of " + m.subject + "\r" : content.text;
    JamMessageHeader h;
    h.signature = kJamSignature;
    h.revision = 1;
    h.subfield_len = static_cast<uint32_t>(subfields.size());
    h.date_written = static_cast<uint32_t>(date_time_to_unix(kForeignWritten));
    h.msg_num = first + static_cast<uint32_t>(i);
    h.attribute = m.attribute | kJamAttrTypeEcho;
    h.txt_offset = static_cast<uint32_t>(jdt.size());
    h.txt_len = static_cast<uint32_t>(text.size());
    h.msgid_crc = h.reply_crc = h.password_crc = 0xFFFFFFFF;
    std::array<uint8_t, 76> head{};
    encode_jam_message_header(h, head);
    JamIndexRecord record{name_crc(m.to), static_cast<uint32_t>(jhr.size())};
    if (m.index_deleted) record = {kJamIndexDeleted, kJamIndexDeleted};
    if (m.index_beyond) record.hdr_offset = 0x00100000;
    if (m.index_into_header) record.hdr_offset = 20;
    std::array<uint8_t, 8> index{};
    encode_jam_index_record(record, index);
    jhr += span_text(head) + subfields;
    jdt += text;
    jdx += span_text(index);
    if ((m.attribute & kJamAttrDeleted) == 0 && !m.index_beyond && !m.index_into_header) {
      ++base.active_msgs;
    }
  }
  std::array<uint8_t, 1024> block{};
  encode_jam_base_header(base, block);
  jhr.replace(0, block.size(), span_text(block));
  write_file(stem + ".jhr", jhr);
  write_file(stem + ".jdt", jdt);
  write_file(stem + ".jdx", jdx);
  write_file(stem + ".jlr", "");
}

}  // namespace quelp::testing
