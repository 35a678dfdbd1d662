// A save killed at any of its writes: the next save finds the base header's counters
// as the base is, whether or not the killed message reached the index, and whether or
// not another program saved in between.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "jam_test_util.h"

namespace quelp {
namespace {

using testing::BaseFiles;
using testing::read_base_files;
using testing::TempDir;

// The messages of the base that are not deleted, counted from the files themselves: an
// index record that points at no header is none.
uint32_t live_messages(const BaseFiles& f) {
  uint32_t live = 0;
  for (const JamIndexRecord& r : testing::stored_index(f)) {
    testing::StoredMessage m;
    if (!r.is_present() || !testing::stored_message(f, r.hdr_offset, m)) continue;
    if (m.header.signature != kJamSignature) continue;
    if ((m.header.attribute & kJamAttrDeleted) == 0) ++live;
  }
  return live;
}

// Saves one message with a text of text_length characters; the code of the save.
uint16_t save_one(const std::string& stem, const std::string& to, size_t text_length) {
  JamBase base;
  base.set_base_path(stem);
  if (base.open_base() != 0) return 255;
  base.set_mail_kind(kMailKindEcho);
  base.start_new_message();
  base.set_to_name(to);
  base.write_kludge_line("\x01MSGID: 1:1/1 " + to);
  base.write_text_line(std::string(text_length, 't'));
  return base.save_message();
}

// Writes one message at the end of the base as another program does under the lock:
// text, header, index record, then the base header with its counters one up and every
// other byte of it as it was.
void foreign_save(const std::string& stem) {
  BaseFiles f = read_base_files(stem);
  JamBaseHeader b = testing::stored_base_header(f);
  const std::string subfields = testing::subfield(kJamSubRecipientName, "Foreign");
  const std::string text = "foreign\r";
  JamMessageHeader h;
  h.signature = kJamSignature;
  h.revision = 1;
  h.subfield_len = static_cast<uint32_t>(subfields.size());
  h.msg_num = b.base_msg_num + static_cast<uint32_t>(f.jdx.size() / 8);
  h.txt_offset = static_cast<uint32_t>(f.jdt.size());
  h.txt_len = static_cast<uint32_t>(text.size());
  std::array<uint8_t, 76> head{};
  encode_jam_message_header(h, head);
  std::array<uint8_t, 8> record{};
  encode_jam_index_record({0, static_cast<uint32_t>(f.jhr.size())}, record);
  f.jhr += testing::span_text(head) + subfields;
  f.jdt += text;
  f.jdx += testing::span_text(record);
  ++b.active_msgs;
  ++b.mod_counter;
  std::array<uint8_t, 1024> block{};
  encode_jam_base_header(b, block);
  f.jhr.replace(0, block.size(), testing::span_text(block));
  testing::write_file(stem + ".jhr", f.jhr);
  testing::write_file(stem + ".jdt", f.jdt);
  testing::write_file(stem + ".jdx", f.jdx);
}

// Saves a message in a child process that is killed right before its write number
// `kill_at` (counted over every file); the child's exit status.
int save_killed_at(const std::string& stem, int kill_at, size_t text_length) {
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    int writes = 0;
    platform_faults().write = [&writes, kill_at](int) -> uint16_t {
      if (++writes == kill_at) raise(SIGKILL);
      return 0;
    };
    _exit(save_one(stem, "Killed", text_length) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The writes one save makes with a text of text_length characters.
int writes_of_one_save(size_t text_length) {
  TempDir dir;
  const std::string stem = dir.file("count");
  testing::make_base(stem);
  testing::ScopedCwd cwd(dir.path());
  int writes = 0;
  platform_faults().write = [&writes](int) -> uint16_t {
    ++writes;
    return 0;
  };
  const uint16_t code = save_one(stem, "Counted", text_length);
  platform_faults().write = nullptr;
  EXPECT_EQ(code, 0);
  return writes;
}

TEST(JamHealTest, SaveAfterAKilledSaveCountsEveryMessage) {
  const struct {
    const char* name;
    size_t text_length;    // beyond 4000 the text goes through the spill file
    bool deleted_before;   // the base holds a deleted message, so active < records
    bool foreign_between;  // another program saves between the kill and the next save
  } cases[] = {
      {"short text", 10, false, false},
      {"spilled text", 9000, false, false},
      {"with a deleted message", 10, true, false},
      {"another program saved between", 10, false, true},
      {"deleted message and another program", 9000, true, true},
  };
  for (const auto& c : cases) {
    const int steps = writes_of_one_save(c.text_length);
    ASSERT_GE(steps, 4);
    for (int kill_at = 1; kill_at <= steps + 1; ++kill_at) {
      SCOPED_TRACE(std::string(c.name) + ", killed before write " + std::to_string(kill_at));
      TempDir dir;
      testing::ScopedCwd cwd(dir.path());
      const std::string stem = dir.file("echo");
      testing::make_base(stem);
      ASSERT_EQ(save_one(stem, "First", 10), 0);
      if (c.deleted_before) {
        JamBase base;
        base.set_base_path(stem);
        ASSERT_EQ(base.open_base(), 0);
        base.seek_message(1);
        base.read_message_header();
        ASSERT_EQ(base.delete_message(), 0);
      }
      const int status = save_killed_at(stem, kill_at, c.text_length);
      if (kill_at <= steps) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      if (c.foreign_between) foreign_save(stem);
      ASSERT_EQ(save_one(stem, "Next", 10), 0);
      const BaseFiles f = read_base_files(stem);
      const JamBaseHeader b = testing::stored_base_header(f);
      EXPECT_EQ(b.active_msgs, live_messages(f));
      EXPECT_EQ(b.reserved, JamBaseHeader{}.reserved);  // no mark left
      // Every indexed message is whole; the last one is the message saved after the kill.
      const auto index = testing::stored_index(f);
      ASSERT_FALSE(index.empty());
      testing::StoredMessage last;
      ASSERT_TRUE(testing::stored_message(f, index.back().hdr_offset, last));
      EXPECT_EQ(last.header.msg_num, b.base_msg_num + index.size() - 1);
      EXPECT_EQ(testing::stored_text(f, last.header), "tttttttttt\r");
      // The save after that one counts on from the healed counters.
      ASSERT_EQ(save_one(stem, "After", 10), 0);
      const BaseFiles g = read_base_files(stem);
      EXPECT_EQ(testing::stored_base_header(g).active_msgs, live_messages(g));
      EXPECT_EQ(testing::stored_base_header(g).mod_counter, b.mod_counter + 1);
    }
  }
}

// Reads of the base's files while it lives.
class ReadCounter {
 public:
  ReadCounter() {
    platform_faults().read = [this](int) -> uint16_t {
      ++count_;
      return 0;
    };
  }
  ~ReadCounter() { platform_faults().read = nullptr; }
  ReadCounter(const ReadCounter&) = delete;
  ReadCounter& operator=(const ReadCounter&) = delete;
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// A base of `messages` messages as another program wrote it: every fifth one deleted,
// every tenth in the index too, every seventh index record pointing past the headers.
std::string base_of(const TempDir& dir, size_t messages) {
  const std::string stem = dir.file("echo" + std::to_string(messages));
  std::vector<testing::ForeignMessage> list(messages);
  for (size_t i = 0; i < messages; ++i) {
    list[i].to = "User";
    list[i].subject = "Subject " + std::to_string(i);
    list[i].attribute = i % 5 == 4 ? kJamAttrDeleted : 0;
    list[i].index_deleted = i % 10 == 9;
    list[i].index_beyond = i % 7 == 6;
  }
  testing::write_foreign_base(stem, 1, list);
  return stem;
}

int reads_of_save(const std::string& stem) {
  ReadCounter reads;
  EXPECT_EQ(save_one(stem, "Counted", 10), 0);
  return reads.count();
}

// What a save reads does not grow with the base: neither an ordinary save nor one that
// mends the counters after a save killed before its last write. Only a base that another
// program changed after the kill has its messages counted.
TEST(JamHealTest, SaveReadsTheSameWhateverTheSizeOfTheBase) {
  TempDir dir;
  testing::ScopedCwd cwd(dir.path());
  const std::string small = base_of(dir, 3);
  const std::string large = base_of(dir, 600);
  EXPECT_EQ(reads_of_save(small), reads_of_save(large));
  const int last_write = writes_of_one_save(10);
  for (const std::string& stem : {small, large}) {
    ASSERT_TRUE(WIFSIGNALED(save_killed_at(stem, last_write, 10)));
  }
  EXPECT_EQ(reads_of_save(small), reads_of_save(large));
  for (const std::string& stem : {small, large}) {
    const BaseFiles f = read_base_files(stem);
    EXPECT_EQ(testing::stored_base_header(f).active_msgs, live_messages(f));
  }
  ASSERT_TRUE(WIFSIGNALED(save_killed_at(large, last_write, 10)));
  foreign_save(large);
  // About one per index record that can point at a header (those pointing past the
  // headers are passed over unread).
  EXPECT_GT(reads_of_save(large), 400);
  const BaseFiles f = read_base_files(large);
  EXPECT_EQ(testing::stored_base_header(f).active_msgs, live_messages(f));
}

// A mark that the base does not bear out is not taken on trust: the messages are
// counted. Bytes of another program where the mark would go are kept, and no mark is
// written there.
TEST(JamHealTest, MarksThatDoNotFitTheBase) {
  TempDir dir;
  testing::ScopedCwd cwd(dir.path());
  const int last_write = writes_of_one_save(10);
  const struct {
    const char* name;
    void (*change)(std::string& jhr, std::string& jdx);
  } cases[] = {
      {"index shorter than the mark's", [](std::string&, std::string& jdx) { jdx.resize(8); }},
      {"record beyond the mark's elsewhere",
       [](std::string&, std::string& jdx) { jdx[jdx.size() - 4] ^= 0x01; }},
      {"two records beyond the mark's",
       [](std::string&, std::string& jdx) { jdx += jdx.substr(jdx.size() - 8); }},
      {"counters changed, mark kept",
       [](std::string& jhr, std::string&) { jhr[8] = static_cast<char>(jhr[8] + 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stem = base_of(dir, 4);
    ASSERT_TRUE(WIFSIGNALED(save_killed_at(stem, last_write, 10)));
    std::string jhr = testing::read_file(stem + ".jhr");
    std::string jdx = testing::read_file(stem + ".jdx");
    c.change(jhr, jdx);
    testing::write_file(stem + ".jhr", jhr);
    testing::write_file(stem + ".jdx", jdx);
    ASSERT_EQ(save_one(stem, "Next", 10), 0);
    const BaseFiles f = read_base_files(stem);
    EXPECT_EQ(testing::stored_base_header(f).active_msgs, live_messages(f));
  }

  const std::string stem = base_of(dir, 2);
  std::string jhr = testing::read_file(stem + ".jhr");
  jhr[1010] = 'x';
  testing::write_file(stem + ".jhr", jhr);
  int writes = 0;
  {
    testing::WriteCounter counter(".jhr");
    ASSERT_EQ(save_one(stem, "Next", 10), 0);
    writes = counter.count();
  }
  EXPECT_EQ(writes, 2);  // the message header and the base header, no mark
  const JamBaseHeader b = testing::stored_base_header(read_base_files(stem));
  EXPECT_EQ(b.reserved[1010 - 24], 'x');
  EXPECT_EQ(b.active_msgs, 3u);
}

}  // namespace
}  // namespace quelp
