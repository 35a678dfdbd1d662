// Helpers for the JAM base tests: the four files read back and decoded independently
// of JamBase, write faults aimed at one file, and scoped process settings.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jam/jam_base.h"
#include "jam/jam_base_header.h"
#include "jam/jam_index_record.h"
#include "jam/jam_message_header.h"
#include "jam/jam_subfield.h"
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
    set_write_fault_hook([this](int fd) -> uint16_t {
      if (!matches(fd)) return 0;
      ++hits_;
      return code_;
    });
  }
  ~WriteFault() { set_write_fault_hook({}); }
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
    set_write_fault_hook([this](int fd) -> uint16_t {
      if (ends_with(fd_path(fd), tail_)) ++count_;
      return 0;
    });
  }
  ~WriteCounter() { set_write_fault_hook({}); }
  WriteCounter(const WriteCounter&) = delete;
  WriteCounter& operator=(const WriteCounter&) = delete;
  int count() const { return count_; }

 private:
  std::string tail_;
  int count_ = 0;
};

class ScopedRetries {
 public:
  ScopedRetries(uint16_t count, uint16_t delay_ms) : count_(retry_count), delay_(retry_delay_ms) {
    retry_count = count;
    retry_delay_ms = delay_ms;
  }
  ~ScopedRetries() {
    retry_count = count_;
    retry_delay_ms = delay_;
  }

 private:
  uint16_t count_, delay_;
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

}  // namespace quelp::testing
