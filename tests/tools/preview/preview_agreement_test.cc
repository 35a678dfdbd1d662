// The previews against the run: --check and --dry-run on a setup, then the run itself on
// the same day, and what the previews said is what the run did.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "quelp_runner.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::list_dir;
using testing::run_quelp;
using testing::TempDir;
using testing::write_file;

constexpr char kFriday[] = "2024-03-01 10:00:00";

// The three views of one day: --check, --dry-run, and then the run.
struct ThreeRuns {
  testing::RunResult check;
  testing::RunResult preview;
  testing::RunResult run;
};

class PreviewAgreementTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::make_tool_host(dir_); }
  // [General] with the count, then the sections as given.
  void write_config(int count, const std::string& sections) {
    write_file(dir_.file("QUELP.CFG"), "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS " +
                                           std::to_string(count) + "\n" + sections);
  }
  static std::string netmail(const std::string& send_date, const std::string& extra = "") {
    return "SENDDATE " + send_date + "\nSENDERADDRESS 2:280/5555\nRECADDRESS 2:280/1\n" +
           "AREA NETMAIL\n" + extra;
  }
  ThreeRuns all_three() {
    ThreeRuns r;
    r.check = run_quelp(dir_.path(), "--check QUELP.CFG", kFriday);
    r.preview = run_quelp(dir_.path(), "--dry-run QUELP.CFG", kFriday);
    r.run = run_quelp(dir_.path(), "/F 2>&1", kFriday);
    return r;
  }
  static bool has(const std::string& output, const std::string& text) {
    return output.find(text) != std::string::npos;
  }
  TempDir dir_;
};

// A word the send-day rule does not know is passed over: the message is due by its other
// names, and --check says so with a warning, not an error.
TEST_F(PreviewAgreementTest, UnknownWordBesideADayName) {
  write_config(1, "[MESSAGE-1]\n" + netmail("00-00 FRI weekly"));
  const ThreeRuns r = all_three();
  EXPECT_EQ(r.check.exit_code, 0) << r.check.output;
  EXPECT_TRUE(has(r.check.output, "warning: SENDDATE: unknown day name WEEKLY")) << r.check.output;
  EXPECT_EQ(r.preview.exit_code, 0) << r.preview.output;
  EXPECT_TRUE(has(r.preview.output, "[MESSAGE-1] due")) << r.preview.output;
  EXPECT_FALSE(has(r.preview.output, "cannot be posted")) << r.preview.output;
  EXPECT_EQ(r.run.exit_code, 0) << r.run.output;
  EXPECT_EQ(list_dir(dir_.file("host/netmail")), std::vector<std::string>{"2.msg"});
}

// A JAM header file too short to hold the base header: the run's opening fails on it, and
// both previews say so with the run's own reason.
TEST_F(PreviewAgreementTest, JamHeaderFileTooShort) {
  std::filesystem::resize_file(dir_.file("host/msgs/jam.jhr"), 100);
  write_config(1, "[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nAREA JAMAREA\n");
  const ThreeRuns r = all_three();
  const std::string reason = ": JAM base host/msgs/jam: ";
  ASSERT_TRUE(has(r.run.output, "Error opening msg-base")) << r.run.output;
  const size_t at = r.run.output.find(reason);
  ASSERT_NE(at, std::string::npos) << r.run.output;
  const std::string words =
      r.run.output.substr(at + reason.size(), r.run.output.find('\r', at) - at - reason.size());
  EXPECT_EQ(r.check.exit_code, 1) << r.check.output;
  EXPECT_TRUE(has(r.check.output, "error: area JAMAREA: JAM base host/msgs/jam: " + words))
      << r.check.output;
  EXPECT_EQ(r.preview.exit_code, 1) << r.preview.output;
  EXPECT_TRUE(has(r.preview.output, "[MESSAGE-1] due, but cannot be posted: " + words))
      << r.preview.output;
}

// The numbers the preview gives are the ones the run stores under: names the save finds
// taken without the directory scan counting them (a dangling link, one in another case, a
// directory named like a message) are passed over, a zero-padded name counts.
TEST_F(PreviewAgreementTest, NumbersPassOverEveryTakenName) {
  const std::string netmail_dir = dir_.file("host/netmail");
  write_file(netmail_dir + "/2.msg", std::string(190, '\0'));
  write_file(netmail_dir + "/0003.msg", std::string(190, '\0'));
  ASSERT_EQ(symlink("nowhere", (netmail_dir + "/4.msg").c_str()), 0);
  std::filesystem::create_directory(netmail_dir + "/5.msg");
  ASSERT_EQ(symlink("nowhere", (netmail_dir + "/6.MSG").c_str()), 0);
  write_config(2, "[MESSAGE-1]\n" + netmail("00-00 ALL") + "[MESSAGE-2]\n" + netmail("00-00 FRI"));
  const ThreeRuns r = all_three();
  EXPECT_EQ(r.check.exit_code, 0) << r.check.output;
  EXPECT_EQ(r.preview.exit_code, 0) << r.preview.output;
  EXPECT_TRUE(has(r.preview.output, "number:   7\n")) << r.preview.output;
  EXPECT_TRUE(has(r.preview.output, "number:   8\n")) << r.preview.output;
  EXPECT_EQ(r.run.exit_code, 0) << r.run.output;
  EXPECT_EQ(list_dir(netmail_dir), (std::vector<std::string>{"0003.msg", "2.msg", "4.msg", "5.msg",
                                                             "6.MSG", "7.msg", "8.msg"}));
}

// The last number: the first of two messages takes 31999, the second finds the base full,
// in the preview as in the run.
TEST_F(PreviewAgreementTest, LastNumberThenFull) {
  write_file(dir_.file("host/msgs/local/31998.msg"), std::string(190, '\0'));
  const std::string echo = "SENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nAREA LOCAL\n";
  write_config(2, "[MESSAGE-1]\n" + echo + "[MESSAGE-2]\n" + echo);
  const ThreeRuns r = all_three();
  EXPECT_TRUE(has(r.preview.output, "number:   31999\n")) << r.preview.output;
  EXPECT_TRUE(has(r.preview.output, "[MESSAGE-2] due, but cannot be posted: ")) << r.preview.output;
  EXPECT_FALSE(has(r.preview.output, "32000")) << r.preview.output;
  EXPECT_EQ(r.preview.exit_code, 1);
  EXPECT_TRUE(has(r.run.output, "code 1003")) << r.run.output;
  EXPECT_EQ(list_dir(dir_.file("host/msgs/local")),
            (std::vector<std::string>{"31998.msg", "31999.msg"}));
}

// A JAM base is opened only when its files are regular files: a FIFO in the text file's
// place is told at once, not waited on (the harness bounds the wait).
TEST_F(PreviewAgreementTest, JamFileThatIsNoRegularFileIsNotOpened) {
  std::filesystem::remove(dir_.file("host/msgs/jam.jdt"));
  ASSERT_EQ(mkfifo(dir_.file("host/msgs/jam.jdt").c_str(), 0644), 0);
  write_config(1, "[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nAREA JAMAREA\n");
  for (const std::string tool : {"--check", "--dry-run"}) {
    testing::RunResult result;
    result.exit_code = testing::run_command(
        "cd '" + dir_.path() + "' && timeout 20 '" QUELP_BINARY "' " + tool + " QUELP.CFG",
        &result.output);
    EXPECT_EQ(result.exit_code, 1) << tool << "\n" << result.output;
    EXPECT_TRUE(has(result.output, "JAM base host/msgs/jam: text file is not a regular file"))
        << tool << "\n"
        << result.output;
  }
}

// NUMMSGS above the sections there, and no area list: the run reads the area list for the
// missing section (its AREA is empty, no netmail) and stops there; both previews say so.
TEST_F(PreviewAgreementTest, MissingSectionReadsTheAreaList) {
  std::filesystem::remove(dir_.file("host/TM.BBS"));
  write_config(2, "[MESSAGE-1]\n" + netmail("00-00 ALL"));
  const ThreeRuns r = all_three();
  EXPECT_TRUE(has(r.run.output, "Fatal error")) << r.run.output;
  EXPECT_NE(r.run.exit_code, 0);
  EXPECT_EQ(r.check.exit_code, 1) << r.check.output;
  EXPECT_TRUE(
      has(r.check.output, "error: the area list host/TM.BBS cannot be read; a run stops with"))
      << r.check.output;
  EXPECT_EQ(r.preview.exit_code, 1) << r.preview.output;
  EXPECT_FALSE(has(r.preview.output, "messages due")) << r.preview.output;  // stopped there
}

// An include file the user may not read (as another user than root, for whom the kernel
// refuses it), for a message into a JAM base: the run stops at that message with its fatal line,
// and the dry run says so and calls the later messages not reached.
TEST_F(PreviewAgreementTest, UnreadableIncludeFileStopsTheRun) {
  write_file(dir_.file("secret.txt"), "secret\n");
  write_config(2,
               "[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nAREA JAMAREA\n"
               "INCLUDE secret.txt\n[MESSAGE-2]\n" +
                   netmail("00-00 ALL"));
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  const bool root = geteuid() == 0;
  if (root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chown(dir_.path().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(dir_.file("secret.txt").c_str(), 0), 0);
  // The other user runs a copy of the program: the build tree may lie in a directory that
  // only root may enter (a fresh clone in a directory made by mktemp -d).
  std::string binary = QUELP_BINARY;
  TempDir program_dir;
  if (root) {
    ASSERT_EQ(chmod(program_dir.path().c_str(), 0755), 0);
    binary = program_dir.file("quelp");
    std::filesystem::copy_file(QUELP_BINARY, binary);
    ASSERT_EQ(chmod(binary.c_str(), 0755), 0);
  }
  const auto as_user = [&](const std::string& arguments) {
    const std::string prefix =
        root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : std::string();
    testing::RunResult result;
    result.exit_code = testing::run_command(
        "cd '" + dir_.path() + "' && TZ=UTC NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 " +
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 " + prefix + "faketime -f '@" +
            kFriday + "' '" + binary + "' " + arguments,
        &result.output);
    return result;
  };
  const testing::RunResult check = as_user("--check QUELP.CFG");
  const testing::RunResult preview = as_user("--dry-run QUELP.CFG");
  const testing::RunResult run = as_user("/F 2>&1");
  const std::string fatal = "Fatal error 5 (access denied) opening include file secret.txt";
  EXPECT_TRUE(has(run.output, fatal)) << run.output;
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_EQ(list_dir(dir_.file("host/netmail")), std::vector<std::string>{});
  EXPECT_EQ(std::filesystem::file_size(dir_.file("host/msgs/jam.jdx")), 0u);
  EXPECT_EQ(check.exit_code, 1) << check.output;
  EXPECT_TRUE(has(check.output, "error: INCLUDE secret.txt: not readable")) << check.output;
  EXPECT_EQ(preview.exit_code, 1) << preview.output;
  EXPECT_TRUE(has(preview.output,
                  "[MESSAGE-1] due, but cannot be posted: include file not "
                  "readable (access denied); a run stops here with \"" +
                      fatal + "\""))
      << preview.output;
  EXPECT_TRUE(has(preview.output, "[MESSAGE-2] not reached: a run stops at [MESSAGE-1]\n"))
      << preview.output;
  EXPECT_TRUE(has(preview.output,
                  "A run stops at [MESSAGE-1]: the messages after it are not "
                  "reached."))
      << preview.output;
}

// --- Generated setups -----------------------------------------------------------------

// One small host tree and configuration made from a seed: messages of a few send days
// into the netmail directory, a *.msg area, a JAM base, bases that are missing or damaged
// and areas not in the list, include files found and missing, sections missing, and
// netmail directories holding names the save must pass over.
void make_setup(uint32_t seed, const TempDir& dir) {
  std::mt19937 random(seed);
  const auto pick = [&random](size_t count) {
    return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, count - 1)(random));
  };
  const auto chance = [&pick](size_t percent) { return pick(100) < percent; };
  testing::make_tool_host(dir);
  write_file(dir.file("rules.txt"), "rules\n");
  const std::string netmail_dir = dir.file("host/netmail");
  for (int n = 1; n <= 7; ++n) {
    const std::string number = std::to_string(n);
    switch (pick(9)) {
      case 0:
        write_file(netmail_dir + "/" + number + ".msg", std::string(190, '\0'));
        break;
      case 1:
        write_file(netmail_dir + "/000" + number + ".msg", std::string(190, '\0'));
        break;
      case 2:
        write_file(netmail_dir + "/" + number + ".MSG", std::string(190, '\0'));
        break;
      case 3:
        EXPECT_EQ(symlink("nowhere", (netmail_dir + "/" + number + ".msg").c_str()), 0);
        break;
      case 4:
        EXPECT_EQ(symlink("nowhere", (netmail_dir + "/" + number + ".Msg").c_str()), 0);
        break;
      case 5:
        std::filesystem::create_directory(netmail_dir + "/" + number + ".msg");
        break;
      default:
        break;
    }
  }
  if (chance(15)) {
    write_file(dir.file("host/msgs/local/" + std::to_string(31997 + pick(3)) + ".msg"),
               std::string(190, '\0'));
  }
  if (chance(10)) std::filesystem::resize_file(dir.file("host/msgs/jam.jhr"), pick(1024));
  if (chance(30)) write_file(dir.file("host/msgs/half.jhr"), std::string(1024, '\0'));
  if (chance(8)) std::filesystem::remove(dir.file("host/TM.BBS"));

  static const char* const kSendDates[] = {"00-00 ALL", "00-00 FRI",        "00-00 MON",
                                           "01-03 ALL", "00-00 FRI weekly", "00-00 WED",
                                           "00-03 FRI", "02-03 ALL"};
  static const char* const kAreas[] = {"NETMAIL", "NETMAIL", "LOCAL", "LOCAL",  "JAMAREA",
                                       "JAMAREA", "GONE",    "HALF",  "NOSUCH", ""};
  const size_t sections = 1 + pick(5);
  const size_t count = sections + (chance(10) ? 1 : 0);
  std::string config = "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS " + std::to_string(count) +
                       "\nLOGFILE quelp.log\n";
  for (size_t i = 1; i <= sections; ++i) {
    config += "[MESSAGE-" + std::to_string(i) + "]\nSENDDATE " + kSendDates[pick(8)] +
              "\nSENDERADDRESS 2:280/5555\nRECADDRESS 2:280/1\nRECNAME Msg" + std::to_string(i) +
              "\n";
    const std::string area = kAreas[pick(10)];
    if (!area.empty()) config += "AREA " + area + "\n";
    if (chance(20)) config += "INCLUDE rules.txt\n";
    if (chance(10)) config += "INCLUDE absent.txt\n";
  }
  write_file(dir.file("QUELP.CFG"), config);
}

// What the dry run says of each message, and of the run as a whole.
struct Prediction {
  std::map<int, std::string> outcomes;  // "posted", "not posted"; absent: not due or not reached
  std::map<int, std::string> numbers;   // *.msg messages due: the number they get
  bool run_stops = false;               // the run ends with a fatal error
};

Prediction predict(const testing::RunResult& preview) {
  Prediction p;
  std::istringstream in(preview.output);
  int current = 0;
  bool summary = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[MESSAGE-")) {
      current = std::stoi(line.substr(9));
      const std::string head = line.substr(line.find(']') + 2);
      if (head == "due") p.outcomes[current] = "posted";
      if (head.starts_with("due, but")) p.outcomes[current] = "not posted";
    } else if (line.starts_with("  number:") && p.outcomes[current] == "posted") {
      p.numbers[current] = line.substr(12);
    } else if (line.find(" messages due on ") != std::string::npos) {
      summary = true;
      p.run_stops = line.find("A run stops at") != std::string::npos;
    }
  }
  for (auto it = p.outcomes.begin(); it != p.outcomes.end();) {
    it = it->second.empty() ? p.outcomes.erase(it) : std::next(it);
  }
  // A configuration or area list the run cannot read: the dry run stops without a summary.
  if (!summary) p.run_stops = true;
  return p;
}

// What the run did, from its log.
Prediction what_the_run_did(const std::string& log) {
  Prediction did;
  std::istringstream in(log);
  static const std::regex kOutcome("\\]: (posted|skipped|failed) MESSAGE-([0-9]+) ");
  static const std::regex kNumber(" directory [^)]*\\) as #([0-9]+), ");
  for (std::string line; std::getline(in, line);) {
    if (line.find("Fatal error") != std::string::npos) did.run_stops = true;
    std::smatch m;
    if (!std::regex_search(line, m, kOutcome)) continue;
    const int number = std::stoi(m[2]);
    did.outcomes[number] = m[1] == "posted" ? "posted" : "not posted";
    if (std::regex_search(line, m, kNumber)) did.numbers[number] = m[1];
  }
  return did;
}

TEST(PreviewAgreementGeneratedTest, DryRunPredictsTheRunOnGeneratedSetups) {
  for (uint32_t seed = 1; seed <= 250; ++seed) {
    TempDir dir;
    make_setup(seed, dir);
    const testing::RunResult preview =
        run_quelp(dir.path(), "--dry-run QUELP.CFG 2>/dev/null", kFriday);
    const testing::RunResult run = run_quelp(dir.path(), "/F", kFriday);
    const Prediction predicted = predict(preview);
    const Prediction did = what_the_run_did(testing::read_file(dir.file("quelp.log")));
    const std::string context = "seed " + std::to_string(seed) + "\n" +
                                testing::read_file(dir.file("QUELP.CFG")) + "\n" + preview.output +
                                "\n" + run.output;
    EXPECT_EQ(predicted.outcomes, did.outcomes) << context;
    EXPECT_EQ(predicted.numbers, did.numbers) << context;
    EXPECT_EQ(predicted.run_stops, did.run_stops) << context;
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace quelp
