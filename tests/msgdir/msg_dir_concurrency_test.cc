// Several processes using one *.MSG directory at once: every message saved must be
// stored exactly once, complete, under a number of its own, and reading must never leave
// a file behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "msg_dir_test_util.h"
#include "msgdir/stored_message.h"
#include "support/platform.h"
#include "test_util.h"

namespace quelp {
namespace {

using testing::PostedMessage;
using testing::TempDir;

constexpr int kProcesses = 8;
constexpr int kMessagesEach = 50;

std::string text_of(int process, int message) {
  return "process " + std::to_string(process) + " message " + std::to_string(message);
}

// Posts kMessagesEach messages, each through its own base object as the poster does;
// the exit code counts the saves that failed.
[[noreturn]] void post_from_child(const std::string& directory, int process) {
  int failures = 0;
  for (int i = 0; i < kMessagesEach; ++i) {
    PostedMessage m;
    m.text = text_of(process, i);
    if (testing::post_one(directory, m) != 0) ++failures;
  }
  _exit(failures);
}

TEST(MsgDirConcurrency, ProcessesSavingAtOnceStoreEveryMessageOnce) {
  TempDir dir;
  pid_t children[kProcesses];
  for (int p = 0; p < kProcesses; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) post_from_child(dir.path(), p);
  }
  for (int p = 0; p < kProcesses; ++p) {
    int status = 0;
    ASSERT_EQ(waitpid(children[p], &status, 0), children[p]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed saves in process " << p;
  }

  const std::string tail = std::string("--- Quelp 1.04\r") + '\0';
  std::map<std::string, int> seen;
  std::set<int32_t> numbers;
  for (const std::string& name : testing::list_dir(dir.path())) {
    SCOPED_TRACE(name);
    const int32_t number = message_number_of(name);
    ASSERT_NE(number, 0) << "not a message file";
    EXPECT_EQ(name, message_file_name(number));
    numbers.insert(number);
    const std::string file = testing::read_file(dir.file(name));
    ASSERT_GT(file.size(), 190u + tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail) << "incomplete message";
    const size_t text_end = file.size() - tail.size() - 1;  // the text line's CR
    const size_t text_start = file.rfind('\r', text_end - 1) + 1;
    ++seen[file.substr(text_start, text_end - text_start)];
  }
  EXPECT_EQ(numbers.size(), size_t{kProcesses * kMessagesEach});
  EXPECT_EQ(*numbers.begin(), 2);
  EXPECT_EQ(*numbers.rbegin(), kProcesses * kMessagesEach + 1);
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kMessagesEach; ++i) {
      EXPECT_EQ(seen[text_of(p, i)], 1) << text_of(p, i);
    }
  }
  EXPECT_EQ(seen.size(), size_t{kProcesses * kMessagesEach});
}

// Many processes saving at once into a directory of thousands of messages, each keeping
// its listing of the directory for the run (the children after one inherited from the
// parent), and one of them killed in the middle of a save: every message saved is stored
// once under a number of its own, the numbers follow on without a gap, and the killed
// save leaves nothing behind.
TEST(MsgDirConcurrency, ManyWritersInALargeDirectoryStoreEveryMessageOnce) {
  constexpr int kStored = 3000;
  constexpr int kKilledAtAttempt = 6;
  TempDir dir;
  for (int n = 1; n <= kStored; ++n) {
    testing::write_file(dir.file(std::to_string(n) + ".msg"), "stored before");
  }
  ASSERT_EQ(testing::post_one(dir.path(), PostedMessage{}), 0);
  pid_t children[kProcesses + 1];
  for (int p = 0; p <= kProcesses; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] != 0) continue;
    if (p < kProcesses) post_from_child(dir.path(), p);
    int attempts = 0;
    platform_faults().before_link = [&] {
      if (++attempts == kKilledAtAttempt) _exit(42);
    };
    post_from_child(dir.path(), p);
  }
  for (int p = 0; p <= kProcesses; ++p) {
    int status = 0;
    ASSERT_EQ(waitpid(children[p], &status, 0), children[p]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), p < kProcesses ? 0 : 42) << "process " << p;
  }

  std::set<int32_t> numbers;
  std::map<std::string, int> seen;
  for (const std::string& name : testing::list_dir(dir.path())) {
    SCOPED_TRACE(name);
    const int32_t number = message_number_of(name);
    ASSERT_NE(number, 0) << "not a message file";
    numbers.insert(number);
    if (number <= kStored) continue;
    const std::string file = testing::read_file(dir.file(name));
    const size_t text_end = file.rfind("\r--- Quelp");
    ASSERT_NE(text_end, std::string::npos) << "incomplete message";
    const size_t text_start = file.rfind('\r', text_end - 1) + 1;
    ++seen[file.substr(text_start, text_end - text_start)];
  }
  int killed_stored = 0;
  while (seen.count(text_of(kProcesses, killed_stored)) != 0) ++killed_stored;
  EXPECT_LT(killed_stored, kKilledAtAttempt);
  const size_t posted = 1 + kProcesses * kMessagesEach + static_cast<size_t>(killed_stored);
  EXPECT_EQ(numbers.size(), kStored + posted);
  EXPECT_EQ(*numbers.rbegin(), static_cast<int32_t>(kStored + posted));
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kMessagesEach; ++i) EXPECT_EQ(seen[text_of(p, i)], 1) << text_of(p, i);
  }
  EXPECT_EQ(seen.size(), posted);  // the parent's message among them
}

// A tosser that removes each message as soon as it appears (renaming it aside, so that
// what it took can be checked), while this process keeps loading that message: a message
// that vanishes between the existence test and the open must not come back as an empty
// file under its number.
TEST(MsgDirConcurrency, LoadingAMessageThatVanishesCreatesNoFile) {
  TempDir dir;
  const std::string message =
      testing::stored_message_bytes(StoredHeader{}, std::string("text\r") + '\0');
  MsgDirBase base;
  base.set_base_path(dir.path());
  ASSERT_EQ(base.open_base(), 0);
  const pid_t tosser = fork();
  ASSERT_GE(tosser, 0);
  if (tosser == 0) {
    for (int taken = 0;;) {
      const std::string aside = dir.file("taken." + std::to_string(taken));
      if (std::rename(dir.file("5.msg").c_str(), aside.c_str()) == 0) ++taken;
    }
  }
  for (int i = 0; i < 2000; ++i) {
    testing::write_file(dir.file("new"), message);
    std::rename(dir.file("new").c_str(), dir.file("5.msg").c_str());
    base.set_position(5);
    base.read_message_header();
  }
  base.set_position(0);
  base.read_message_header();  // closes the last one
  kill(tosser, SIGKILL);
  waitpid(tosser, nullptr, 0);

  int empty_files = 0;
  for (const std::string& name : testing::list_dir(dir.path())) {
    if (std::filesystem::file_size(dir.file(name)) == 0) ++empty_files;
  }
  EXPECT_EQ(empty_files, 0);
}

}  // namespace
}  // namespace quelp
