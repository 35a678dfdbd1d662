// --calendar against --dry-run, which predicts the run (preview_agreement_test): for every
// day of a leap year, on generated configurations, the messages the calendar shows due on
// that day are the ones the dry run for that date finds due.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "test_util.h"
#include "tool_host.h"

#if QUELP_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace quelp {
namespace {

using testing::TempDir;

// SENDDATE values as sysops write them, and some they get wrong.
std::string random_send_date(std::mt19937& random) {
  const auto pick = [&random](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  static const char* const kOdd[] = {"00-00",      "ALL",          "5-3 ALL",   "00-00 FRIDAY",
                                     "00-00 WED",  "00-00 fri",    "32-00 ALL", "00-13 ALL",
                                     "00-00 XALL", "00-00 MONSAT", "",          "29-02 ALL"};
  // One value in five is a fixed odd one. The number given to pick has to equal the length of the
  // table it indexes, here and for kDays and kNames.
  if (pick(5) == 0) return kOdd[pick(12)];
  static const int kDays[] = {0, 0, 0, 1, 15, 28, 29, 30, 31};
  // A quarter of the values take any day from 1 to 31; the others lean towards 00 (any day) and
  // the month ends, where months differ in length.
  const int day = pick(4) == 0 ? 1 + pick(31) : kDays[pick(9)];
  const int month = pick(3) == 0 ? 1 + pick(12) : 0;
  static const char* const kNames[] = {"ALL", "SUN", "MON", "TUE", "WEN", "THU", "FRI", "SAT"};
  std::string names;
  // One to three names, possibly the same one twice; each brings its own leading blank.
  for (int n = 1 + pick(3); n > 0; --n) names += std::string(" ") + kNames[pick(8)];
  const auto two_digits = [](int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  return two_digits(day) + "-" + two_digits(month) + names;
}

// The seed fixes the whole configuration, but uniform_int_distribution is left to the standard
// library, so another library can draw other send dates from the same seed.
void write_configuration(uint32_t seed, const TempDir& dir) {
  std::mt19937 random(seed);
  // 12 to 23 sections.
  const int sections = 12 + static_cast<int>(random() % 12);
  const int count = sections + (random() % 4 == 0 ? 1 : 0);  // NUMMSGS past the last
  std::string config =
      "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS " + std::to_string(count) + "\n";
  for (int i = 1; i <= sections; ++i) {
    config += "[MESSAGE-" + std::to_string(i) + "]\nSENDDATE " + random_send_date(random) +
              "\nSENDERADDRESS 2:280/5555\nRECADDRESS 2:280/1\nSUBJECT Notice " +
              std::to_string(i) + "\nAREA " + (random() % 2 == 0 ? "NETMAIL" : "LOCAL") + "\n";
  }
  testing::write_file(dir.file("QUELP.CFG"), config);
}

// Day "YYYY-MM-DD" -> the numbers of the messages due, from the dry runs of every day.
std::map<std::string, std::set<int>> dry_run_days(const std::string& output) {
  std::map<std::string, std::set<int>> days;
  const std::regex head("^Dry run of QUELP\\.CFG for (\\d{4}-\\d{2}-\\d{2}) ");
  const std::regex due("^\\[MESSAGE-(\\d+)\\] due");
  std::istringstream in(output);
  std::string line;
  std::string day;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, head)) {
      day = match[1];
      // Makes the entry even when nothing is due, so that a day without messages still counts
      // towards the 366.
      days[day];
    } else if (std::regex_search(line, match, due)) {
      days[day].insert(std::stoi(match[1]));
    }
  }
  return days;
}

#if QUELP_HAVE_JSON
// Takes the days from the calendar's JSON and asks the dry run for exactly those dates, so both
// sides answer for the same days.
TEST(CalendarAgreementTest, CalendarShowsDueWhatTheDryRunFindsDueOnEveryDayOfAYear) {
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    testing::make_tool_host(dir);
    write_configuration(seed, dir);
    // run_tool puts the binary in front of its arguments, so --version uses up that call and the
    // shell loop follows in the same directory. The variables set in front reach only that first
    // command, while the redirection at the end takes the standard error of the whole loop.
    const testing::ToolRun calendars = testing::run_tool(
        dir.path(),
        "--version >/dev/null; for m in 01 02 03 04 05 06 07 08 09 10 11 12; do '" QUELP_BINARY
        "' --calendar 2028-$m --json QUELP.CFG; done");
    // The exit code is that of the last month's run only; an earlier month that printed nothing
    // shows up in the count of 366 days.
    ASSERT_EQ(calendars.exit_code, 0) << calendars.err;
    std::map<std::string, std::set<int>> calendar;
    std::istringstream lines(calendars.out);
    std::string line;
    // Each month's run prints its JSON on one line, so a line is a whole document.
    while (std::getline(lines, line)) {
      const nlohmann::json month = nlohmann::json::parse(line);
      for (const auto& day : month["days"]) {
        const std::vector<int> numbers = day["messages"];
        calendar[day["date"]] = std::set<int>(numbers.begin(), numbers.end());
      }
    }
    ASSERT_EQ(calendar.size(), 366u) << calendars.err;
    std::string days;
    for (const auto& [day, due] : calendar) days += " " + day;
    const testing::ToolRun previews = testing::run_tool(
        dir.path(), "--version >/dev/null; for d in" + days +
                        "; do '" QUELP_BINARY "' --dry-run --date $d QUELP.CFG; done");
    const std::map<std::string, std::set<int>> previewed = dry_run_days(previews.out);
    ASSERT_EQ(previewed.size(), 366u) << previews.err;
    // The index operator would make an empty set for a date the calendar lacks; the two counts
    // checked before keep that from passing as agreement.
    for (const auto& [day, due] : previewed) EXPECT_EQ(calendar[day], due) << day;
  }
}
#endif

}  // namespace
}  // namespace quelp
