// Several processes saving into one *.MSG directory at once: every message must be
// stored exactly once, complete, under a number of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "msg_dir_test_util.h"
#include "msgdir/stored_message.h"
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

}  // namespace
}  // namespace quelp
