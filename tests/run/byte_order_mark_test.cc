// A UTF-8 byte order mark at the start of the configuration, the area list or an include
// file, end to end on the binary: the run posts as it does without the mark, the include
// text is stored without its bytes, --check notes each such file once, and an incomplete
// mark is data as any other bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "quelp_runner.h"
#include "run/console_lines.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::console_lines;
using testing::kMonday;
using testing::list_dir;
using testing::read_file;
using testing::run_quelp;
using testing::TempDir;
using testing::write_file;

const std::string kMark = "\xEF\xBB\xBF";
const std::string kHalfMark = "\xEF\xBB";

// Lines 1 to 4 of the configuration; the include file is named on line 11.
constexpr char kGeneral[] = "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 2\n";
constexpr char kMessages[] =
    "[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nRECNAME All\nAREA LOCAL\n"
    "SUBJECT Rules\nINCLUDE rules.txt\nMSGTEXT text\n"
    "[MESSAGE-2]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nRECNAME Sysop\n"
    "RECADDRESS 2:280/1\nAREA NETMAIL\nINCLUDE rules.txt\nMSGTEXT hello\n";
constexpr char kInclude[] = "alpha\nbeta\n";

// The three files a run reads, as written for one case.
struct Files {
  std::string config = std::string(kGeneral) + kMessages;
  std::string area_list;
  std::string include = kInclude;
};

// What one run printed and the messages it stored, in the order of the bases, each
// without its MSGID line (whose serial differs between runs).
struct Outcome {
  std::string output;
  std::vector<std::string> stored;
};

class ByteOrderMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::make_tool_host(dir_);
    area_list_ = read_file(dir_.file("host/TM.BBS"));
  }
  Files plain() const {
    Files files;
    files.area_list = area_list_;
    return files;
  }
  void write(const Files& files) {
    write_file(dir_.file("QUELP.CFG"), files.config);
    write_file(dir_.file("host/TM.BBS"), files.area_list);
    write_file(dir_.file("rules.txt"), files.include);
  }
  Outcome run(const Files& files) {
    write(files);
    const std::vector<std::string> bases = {"host/msgs/local", "host/netmail"};
    std::vector<std::vector<std::string>> before;
    for (const std::string& base : bases) before.push_back(list_dir(dir_.file(base)));
    Outcome outcome;
    const testing::RunResult result = run_quelp(dir_.path(), "/F", kMonday);
    EXPECT_EQ(result.exit_code, 0);
    outcome.output = result.output;
    for (size_t i = 0; i < bases.size(); ++i) {
      for (const std::string& name : list_dir(dir_.file(bases[i]))) {
        if (std::find(before[i].begin(), before[i].end(), name) != before[i].end()) continue;
        std::string bytes = read_file(dir_.file(bases[i] + "/" + name));
        const size_t at = bytes.find("\x01MSGID: ");
        if (at != std::string::npos) bytes.erase(at, bytes.find('\r', at) - at);
        outcome.stored.push_back(bytes);
      }
    }
    return outcome;
  }
  std::vector<std::string> check(const Files& files, std::string* count = nullptr) {
    write(files);
    testing::set_file_stamp(dir_.file("QUELP.CFG"), "2024-03-01 08:00:00");
    const testing::RunResult result = run_quelp(dir_.path(), "--check QUELP.CFG", kMonday);
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty()) return lines;
    if (count != nullptr) *count = lines.back();
    EXPECT_EQ(result.exit_code, lines.back().starts_with("0 errors") ? 0 : 1);
    lines.pop_back();
    return lines;
  }
  TempDir dir_;
  std::string area_list_;
};

TEST_F(ByteOrderMarkTest, EachFileBehindAMarkPostsAsWithoutIt) {
  const Outcome expected = run(plain());
  EXPECT_EQ(expected.output,
            console_lines({"Quelp: working...", "Writing msg to : All", "Writing msg to : Sysop"}));
  ASSERT_EQ(expected.stored.size(), 2u);
  for (const std::string& bytes : expected.stored) {
    EXPECT_NE(bytes.find("\ralpha\rbeta\r"), std::string::npos) << bytes;
  }
  const struct {
    const char* what;
    bool config, area_list, include;
  } cases[] = {
      {"configuration", true, false, false},
      {"area list", false, true, false},
      {"include file", false, false, true},
      {"all three", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files files = plain();
    if (c.config) files.config = kMark + files.config;
    if (c.area_list) files.area_list = kMark + files.area_list;
    if (c.include) files.include = kMark + files.include;
    const Outcome outcome = run(files);
    EXPECT_EQ(outcome.output, expected.output);
    EXPECT_EQ(outcome.stored, expected.stored);
  }
}

// With CHARSET UTF-8 the mark is skipped before anything is converted: it becomes no "?".
TEST_F(ByteOrderMarkTest, SkippedAlsoWithCharsetUtf8) {
  const std::string oe = "\xC3\xB6";  // ö, 0x94 in CP437
  Files files = plain();
  files.config = std::string(kGeneral) + "CHARSET UTF-8\n" + kMessages;
  files.include = "Gr" + oe + "\n";
  const Outcome expected = run(files);
  ASSERT_EQ(expected.stored.size(), 2u);
  EXPECT_NE(expected.stored[0].find("\rGr\x94\r"), std::string::npos) << expected.stored[0];
  files.config = kMark + files.config;
  files.area_list = kMark + files.area_list;
  files.include = kMark + files.include;
  const Outcome outcome = run(files);
  EXPECT_EQ(outcome.output, expected.output);
  EXPECT_EQ(outcome.stored, expected.stored);
  EXPECT_EQ(check(files), (std::vector<std::string>{
                              "QUELP.CFG:1: note: the file begins with a UTF-8 byte order mark, "
                              "which the run skips",
                              "QUELP.CFG:3: note: the area list host/TM.BBS begins with a UTF-8 "
                              "byte order mark, which the run skips",
                              "QUELP.CFG:12: note: INCLUDE rules.txt begins with a UTF-8 byte "
                              "order mark, which the run skips"}));
}

// A file of nothing but the mark reads as an empty file.
TEST_F(ByteOrderMarkTest, MarkAloneIsAnEmptyFile) {
  const struct {
    const char* what;
    std::string Files::*file;
  } cases[] = {
      {"configuration", &Files::config},
      {"area list", &Files::area_list},
      {"include file", &Files::include},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files empty = plain();
    empty.*c.file = "";
    const Outcome expected = run(empty);
    Files marked = plain();
    marked.*c.file = kMark;
    const Outcome outcome = run(marked);
    EXPECT_EQ(outcome.output, expected.output);
    EXPECT_EQ(outcome.stored, expected.stored);
  }
}

// EF BB without BF is no mark: the bytes stay in the first line, as they always have.
TEST_F(ByteOrderMarkTest, IncompleteMarkIsData) {
  Files files = plain();
  files.config = kHalfMark + files.config;
  Outcome outcome = run(files);
  EXPECT_NE(outcome.output.find(kGeneralErrorLine), std::string::npos) << outcome.output;
  EXPECT_EQ(outcome.stored.size(), 0u);

  files = plain();
  files.area_list = kHalfMark + files.area_list;  // LOCAL's line names another directory
  outcome = run(files);
  EXPECT_NE(outcome.output.find("Error opening msg-base...\n"), std::string::npos)
      << outcome.output;
  ASSERT_EQ(outcome.stored.size(), 1u) << "the netmail needs no area list";

  files = plain();
  files.include = kHalfMark + files.include;
  outcome = run(files);
  ASSERT_EQ(outcome.stored.size(), 2u);
  EXPECT_NE(outcome.stored[0].find("\rtext\r" + kHalfMark + "alpha\rbeta\r"), std::string::npos)
      << outcome.stored[0];
}

TEST_F(ByteOrderMarkTest, CheckNotesEachMarkedFileOnce) {
  EXPECT_EQ(check(plain()), std::vector<std::string>{});
  Files files = plain();
  files.config = kMark + files.config;
  files.area_list = kMark + files.area_list;
  files.include = kMark + files.include;
  std::string count;
  // Both messages include the file: it is noted at the first INCLUDE line only.
  EXPECT_EQ(check(files, &count),
            (std::vector<std::string>{
                "QUELP.CFG:1: note: the file begins with a UTF-8 byte order mark, which the run "
                "skips",
                "QUELP.CFG:3: note: the area list host/TM.BBS begins with a UTF-8 byte order "
                "mark, which the run skips",
                "QUELP.CFG:11: note: INCLUDE rules.txt begins with a UTF-8 byte order mark, "
                "which the run skips"}));
  EXPECT_EQ(count, "0 errors, 0 warnings, 3 notes");
  // Alongside other findings, a note counts as neither of them.
  files.config += "COLOUR blue\n";
  EXPECT_EQ(check(files, &count).size(), 4u);
  EXPECT_EQ(count, "0 errors, 1 warning, 3 notes");
  // An incomplete mark is part of the first line: no note, and no [General] there.
  files = plain();
  files.config = kHalfMark + files.config;
  EXPECT_EQ(check(files, &count),
            std::vector<std::string>{
                "QUELP.CFG: error: no [General] section; a run prints \"There is an error in "
                "the [General] part of the config file\""});
  EXPECT_EQ(count, "1 error, 0 warnings");
}

}  // namespace
}  // namespace quelp
