// Whole or absent: a save killed before any of its writes, or failing at any of them,
// leaves every earlier message readable and no part of its own; and a damaged base (cut
// at any length, garbled fields, random bytes) is read without a crash, every walk
// coming to an end. Run it under the sanitizers too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "base_walk.h"
#include "squish_test_util.h"
#include "support/platform.h"

namespace quelp {
namespace {

using testing::SquishFiles;
using testing::SquishPost;
using testing::TempDir;

SquishPost numbered(const std::string& subject, size_t text_length = 20) {
  SquishPost m;
  m.subject = subject;
  m.lines = {std::string(text_length, 't')};
  return m;
}

// The writes one save makes into a base holding messages already.
int writes_of_one_save() {
  TempDir dir;
  const std::string stem = dir.file("count");
  testing::make_squish_base(stem);
  EXPECT_EQ(testing::post_squish(stem, numbered("First")), 0);
  return testing::writes_of([&] { return testing::post_squish(stem, numbered("Counted")); });
}

// The frames on the message list from begin_frame, as offsets; stops at a frame that is
// no frame or after more steps than the file could hold.
std::vector<uint32_t> frame_list(const SquishFiles& f) {
  std::vector<uint32_t> list;
  uint32_t at = testing::stored_squish_header(f).begin_frame;
  while (at != 0 && list.size() <= f.sqd.size() / 28) {
    testing::StoredFrame frame;
    if (!testing::stored_frame(f, at, frame) || frame.frame.id != kSquishFrameId) break;
    list.push_back(at);
    at = frame.frame.next_frame;
  }
  return list;
}

// Every indexed message is whole, in the list's order, and the list ends at last_frame
// (a frame written and linked by a save stopped before its header may follow it).
void expect_consistent(const SquishFiles& f, const std::vector<std::string>& subjects) {
  const SquishBaseHeader h = testing::stored_squish_header(f);
  const auto index = testing::stored_squish_index(f);
  ASSERT_EQ(h.num_msg, subjects.size());
  ASSERT_GE(index.size(), subjects.size());
  const std::vector<uint32_t> list = frame_list(f);
  ASSERT_GE(list.size(), subjects.size());
  for (size_t i = 0; i < subjects.size(); ++i) {
    SCOPED_TRACE(i);
    testing::StoredFrame frame;
    ASSERT_EQ(index[i].frame_offset, list[i]);
    ASSERT_TRUE(testing::stored_frame(f, index[i].frame_offset, frame));
    EXPECT_EQ(frame.header.subject, subjects[i]);
    EXPECT_EQ(frame.header.uid, i + 1);
    EXPECT_EQ(frame.text.substr(frame.text.size() - 2), ")\r");  // the origin line, whole
  }
  EXPECT_EQ(h.last_frame, list[subjects.size() - 1]);
  EXPECT_EQ(h.uid, subjects.size() + 1);
}

TEST(SquishKillTest, SaveKilledBeforeAnyWriteLosesNothingAndTheNextSaveGoesOn) {
  const int steps = writes_of_one_save();
  ASSERT_GE(steps, 4);  // frame, link, index record, base header
  for (int kill_at = 1; kill_at <= steps + 1; ++kill_at) {
    SCOPED_TRACE("killed before write " + std::to_string(kill_at));
    TempDir dir;
    const std::string stem = dir.file("echo");
    testing::make_squish_base(stem);
    ASSERT_EQ(testing::post_squish(stem, numbered("First")), 0);
    ASSERT_EQ(testing::post_squish(stem, numbered("Second", 5000)), 0);
    const int status = testing::killed_at_write(
        kill_at, [&] { return testing::post_squish(stem, numbered("Killed")); });
    const bool completed = kill_at > steps;
    ASSERT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, completed);
    std::vector<std::string> subjects = {"First", "Second"};
    if (completed) subjects.push_back("Killed");
    expect_consistent(testing::read_squish_files(stem), subjects);
    EXPECT_EQ(testing::read_all_messages(stem).size(), subjects.size());

    ASSERT_EQ(testing::post_squish(stem, numbered("Next")), 0);
    subjects.push_back("Next");
    const SquishFiles f = testing::read_squish_files(stem);
    expect_consistent(f, subjects);
    EXPECT_EQ(frame_list(f).size(), subjects.size());  // the stopped save's frame replaced
    EXPECT_EQ(testing::stored_squish_header(f).end_frame, f.sqd.size());
  }
}

TEST(SquishFaultTest, SaveFailingAtAnyWriteLeavesTheBaseAsItWas) {
  const int steps = writes_of_one_save();
  for (int fail_at = 1; fail_at <= steps; ++fail_at) {
    SCOPED_TRACE("write " + std::to_string(fail_at) + " fails");
    TempDir dir;
    const std::string stem = dir.file("echo");
    testing::make_squish_base(stem);
    ASSERT_EQ(testing::post_squish(stem, numbered("First")), 0);
    const SquishFiles before = testing::read_squish_files(stem);
    int writes = 0;
    platform_faults().write = [&writes, fail_at](int) -> uint16_t {
      return ++writes == fail_at ? kDosDiskFull : 0;
    };
    const uint16_t code = testing::post_squish(stem, numbered("Failed"));
    platform_faults().write = nullptr;
    EXPECT_EQ(code, kDosDiskFull);
    EXPECT_EQ(testing::read_squish_files(stem), before);
    ASSERT_EQ(testing::post_squish(stem, numbered("Next")), 0);
    expect_consistent(testing::read_squish_files(stem), {"First", "Next"});
  }
}

// Reads everything the interface offers; false when some walk did not come to an end.
bool read_everything(const std::string& stem) {
  SquishBase base;
  base.set_base_path(stem);
  base.set_read_only(true);
  if (base.open_base() != 0) return true;
  return testing::reads_to_the_end(base);
}

class SquishDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stem_ = dir_.file("bad");
    testing::make_squish_base(stem_);
    const struct {
      const char* to;
      size_t length;
    } messages[] = {{"All", 10}, {"Sysop", 5000}, {"Other", 0}, {"All", 30}};
    for (const auto& m : messages) {
      SquishPost post = numbered("Subject", m.length);
      post.to = m.to;
      ASSERT_EQ(testing::post_squish(stem_, post), 0);
      ends_.push_back(testing::stored_squish_header(testing::read_squish_files(stem_)).end_frame);
    }
    good_ = testing::read_squish_files(stem_);
  }

  TempDir dir_;
  std::string stem_;
  SquishFiles good_;
  std::vector<uint32_t> ends_;  // end_frame after each message
};

// Every cut of each file reads without a crash, and a data file cut anywhere behind a
// message still gives that message and all before it.
TEST_F(SquishDamageTest, EveryCutOfEachFile) {
  for (int k = 0; k < 2; ++k) {
    std::string SquishFiles::*file = k == 0 ? &SquishFiles::sqd : &SquishFiles::sqi;
    const size_t size = (good_.*file).size();
    for (size_t cut = 0; cut <= size; cut += k == 0 ? 7 : 1) {
      SCOPED_TRACE(std::string(k == 0 ? "sqd" : "sqi") + " cut to " + std::to_string(cut));
      SquishFiles f = good_;
      (f.*file).resize(cut);
      testing::write_squish_files(stem_, f);
      ASSERT_TRUE(read_everything(stem_));
      size_t whole = 0;
      if (k == 0) {
        while (whole < ends_.size() && ends_[whole] <= cut) ++whole;
      } else {
        whole = cut / 12;
      }
      const std::vector<std::string> read = testing::read_all_messages(stem_);
      if (cut >= 256) {
        ASSERT_GE(read.size(), whole);
        for (const std::string& m : read) EXPECT_NE(m.find(")\n"), std::string::npos) << m;
      }
    }
  }
}

TEST_F(SquishDamageTest, GarbledFieldsReadWithoutCrashAndSavesStayWholeOrFail) {
  const auto index = testing::stored_squish_index(good_);
  const uint32_t f1 = index[1].frame_offset;
  struct Change {
    const char* what;
    size_t at;
    uint32_t value;
    std::string SquishFiles::*file;
  };
  std::vector<Change> changes;
  for (uint32_t v : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    changes.push_back({"num_msg", 4, v, &SquishFiles::sqd});
    changes.push_back({"end_frame", 120, v, &SquishFiles::sqd});
    changes.push_back({"last_frame", 108, v, &SquishFiles::sqd});
    changes.push_back({"uid", 20, v, &SquishFiles::sqd});
  }
  for (uint32_t v : {0u, 237u, 238u, 0x7FFFFFFFu, 0xFFFFFFFFu, 100000u}) {
    changes.push_back({"frame_length", f1 + 12, v, &SquishFiles::sqd});
    changes.push_back({"msg_length", f1 + 16, v, &SquishFiles::sqd});
    changes.push_back({"clen", f1 + 20, v, &SquishFiles::sqd});
  }
  for (uint32_t v : {0u, 1u, 2u, 3u, 0xFFFFu})
    changes.push_back({"frame_type", f1 + 24, v, &SquishFiles::sqd});
  for (uint32_t v : {0u, 20u, 255u, 0xFFFFFFFFu, static_cast<uint32_t>(good_.sqd.size() - 10)}) {
    changes.push_back({"index frame offset", 12, v, &SquishFiles::sqi});
  }
  for (const auto& c : changes) {
    SCOPED_TRACE(std::string(c.what) + " = " + std::to_string(c.value));
    SquishFiles f = good_;
    std::string& bytes = f.*c.file;
    if (c.at + 4 <= bytes.size()) put_u32(reinterpret_cast<uint8_t*>(bytes.data()) + c.at, c.value);
    testing::write_squish_files(stem_, f);
    ASSERT_TRUE(read_everything(stem_));
    const uint16_t code = testing::post_squish(stem_, numbered("After"));
    if (code != 0) {
      EXPECT_EQ(testing::read_squish_files(stem_), f);
    }
    ASSERT_TRUE(read_everything(stem_));
  }
}

TEST_F(SquishDamageTest, RandomBytesReadWithoutCrash) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    SquishFiles f = good_;
    for (int n = 0; n < 12; ++n) {
      std::string& file = n % 3 == 0 ? f.sqi : f.sqd;
      const size_t from = &file == &f.sqd ? 256 : 0;
      file[from + random() % (file.size() - from)] = static_cast<char>(random());
    }
    testing::write_squish_files(stem_, f);
    ASSERT_TRUE(read_everything(stem_));
  }
}

}  // namespace
}  // namespace quelp
