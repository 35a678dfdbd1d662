// --check on the binary: one small configuration per finding and the exact lines it
// gives, the order and the count, and the exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "quelp_runner.h"
#include "support/platform.h"
#include "test_util.h"
#include "tool_host.h"

namespace quelp {
namespace {

using testing::kMonday;
using testing::run_command;
using testing::run_quelp;
using testing::run_quelp_in_process;
using testing::set_file_stamp;
using testing::TempDir;
using testing::write_file;

// Lines 1 to 4, and a netmail message on lines 5 to 10 that gives no finding.
constexpr char kGeneral[] = "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n";
constexpr char kMessage[] =
    "[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nRECADDRESS 2:280/1.0\n"
    "SUBJECT Hello\nAREA NETMAIL\n";

std::string message_with(const std::string& extra, const std::string& area = "NETMAIL") {
  return std::string("[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\n") +
         "RECADDRESS 2:280/1\nAREA " + area + "\n" + extra;
}

// One run of --check taken apart. The exit code starts at -1, so a result that was never filled in
// matches neither 0 nor 1.
struct CheckResult {
  int exit_code = -1;
  std::vector<std::string> findings;  // every line but the count
  std::string count;
};

// Splits the output into lines and takes the last one as the count, so the tool has to print its
// count at the end. With two findings the output has three lines: two stay in findings and the
// third moves to count.
CheckResult parse(const testing::RunResult& run) {
  CheckResult result;
  result.exit_code = run.exit_code;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) result.findings.push_back(line);
  // Without output there is no last line to take; count stays empty, and the comparison with the
  // expected count then fails.
  if (!result.findings.empty()) {
    result.count = result.findings.back();
    result.findings.pop_back();
  }
  return result;
}

// Gives each test its own host tree, so permissions, stamps and files changed by one test do not
// reach the next. The tests write C.CFG into its top directory and run the tool from there, which
// is why the findings name paths such as host/msgs/gone relative to it.
class ConfigCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::make_tool_host(dir_);
    // With its header file alone, HALF is a base that exists but is incomplete: the check passes
    // the header and reports the missing text file. GONE, in contrast, has nothing on disk.
    write_file(dir_.file("host/msgs/half.jhr"), std::string(1024, '\0'));
    // The file that INCLUDE rules.txt names; without it the configuration expected to have no
    // findings would get the warning for a missing include file.
    write_file(dir_.file("rules.txt"), "rules\n");
  }
  // Writes the configuration, ages it and runs the check at the faked time. Calling it again in
  // the same test replaces C.CFG but keeps the host tree, so a table of cases can share one
  // directory.
  CheckResult check(const std::string& config) {
    write_file(dir_.file("C.CFG"), config);
    // Has to follow the write, which gives the file the time of the real clock. With the stamp on
    // 1 March and the clock on 4 March 2024, the warning that the file shows today's stamp stays
    // out of each result.
    set_file_stamp(dir_.file("C.CFG"), "2024-03-01 08:00:00");
    return parse(run_quelp(dir_.path(), "--check C.CFG", kMonday));
  }
  TempDir dir_;
};

// Gathers forms that look unusual but must stay without findings: an area tag in lower case, an
// address with a point, MSGTEXT without a value, a comment that holds a key name, a blank line
// between sections, 29-02 as a date that only leap years have, and echo areas without RECADDRESS.
// A new finding that is too eager shows up here first.
TEST_F(ConfigCheckTest, CleanConfigurationHasNoFindings) {
  const CheckResult result =
      check("[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 4\n" + std::string(kMessage) +
            "[MESSAGE-2]\nSENDDATE 01-12 MON\nSENDERADDRESS 2:280/5555.1\nAREA local\n"
            "INCLUDE rules.txt\nMSGTEXT one\nMSGTEXT\nMSGTEXT END-OF-MSG-TEXT\n"
            "[MESSAGE-3]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\nAREA JAMAREA\n"
            "ORIGIN Somewhere\n% a comment with SUBJECT in it\n"
            "\n"
            "[MESSAGE-4]\nSENDDATE 29-02 ALL\nSENDERADDRESS 2:280/5555\nAREA NETMAIL\n"
            "RECADDRESS 2:280/1.0\n"
            "FLAGS CRA KFS\n");
  EXPECT_EQ(result.findings, std::vector<std::string>{});
  // The count line is printed even when nothing was found, and zero takes the plural.
  EXPECT_EQ(result.count, "0 errors, 0 warnings");
  EXPECT_EQ(result.exit_code, 0);
}

// STRICTEXIT is optional in [General]; were it missing from the keys the check knows, this file
// would get an unknown key warning.
TEST_F(ConfigCheckTest, StrictExitIsAKnownKey) {
  const CheckResult result = check(
      "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\nSTRICTEXIT YES\n" + std::string(kMessage));
  EXPECT_EQ(result.findings, std::vector<std::string>{});
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(ConfigCheckTest, OneConfigurationPerFinding) {
  std::string many_lines;
  for (int i = 0; i < 26; ++i) many_lines += "MSGTEXT line " + std::to_string(i + 1) + "\n";
  const std::string general_without_count = "[General]\nTMPATH host/\nTMBBS TM.BBS\n";
  // The common end of two findings: a missing [General] section and a [General] that lacks a
  // needed key lead to the same message in a run.
  const std::string general_error =
      "; a run prints \"There is an error in the [General] part of the config file\"";
  const struct {
    const char* what;
    // Lengths count the whole line where the line limit is meant and only the value elsewhere.
    // "SUBJECT " and 250 letters make 258 characters; the run reads 253 of them, which leaves 253
    // - 8 = 245 for the subject, and a *.msg base keeps 71 of those. That is why this one line
    // gives two findings, the second with 245 and not 250.
    std::string config;
    // An empty list means the configuration must pass without findings. Such rows mark the limits
    // from the inside: a subject of 71 characters passes for a *.msg base and one of 72 does not,
    // and for a JAM base the same holds for 100 and 101.
    std::vector<std::string> findings;
  } cases[] = {
      {"no [General]", kMessage, {"C.CFG: error: no [General] section" + general_error}},
      {"[General] key missing",
       "[General]\nTMPATH host/\nNUMMSGS 1\n" + std::string(kMessage),
       {"C.CFG:1: error: [General] has no TMBBS" + general_error}},
      {"NUMMSGS no number",
       general_without_count + "NUMMSGS many\n",
       {"C.CFG:4: error: NUMMSGS \"many\" is not a number: the run reads it as 0 and posts "
        "nothing"}},
      {"NUMMSGS 0",
       general_without_count + "NUMMSGS 0\n",
       {"C.CFG:4: error: NUMMSGS is 0: the run posts nothing"}},
      {"NUMMSGS wraps",
       general_without_count + "NUMMSGS 257\n" + kMessage,
       {"C.CFG:4: error: NUMMSGS 257 is above 255: the run reads it as 1"}},
      {"NUMMSGS 256",
       general_without_count + "NUMMSGS 256\n",
       {"C.CFG:4: error: NUMMSGS 256 is above 255: the run reads it as 0 and posts nothing"}},
      {"NUMMSGS trailing blank",
       general_without_count + "NUMMSGS 1 \n" + kMessage,
       {"C.CFG:4: error: NUMMSGS \"1 \" ends in a blank: the run reads it as 0 and posts "
        "nothing"}},
      {"section missing",
       general_without_count + "NUMMSGS 2\n" + kMessage,
       {"C.CFG:4: warning: NUMMSGS is 2 but there is no [MESSAGE-2] section: the run reads "
        "default values for it (no SENDDATE: never due)"}},
      {"section beyond",
       std::string(kGeneral) + kMessage + "[MESSAGE-2]\nSENDDATE 00-00 ALL\n",
       {"C.CFG:11: warning: [MESSAGE-2] lies beyond NUMMSGS 1: never posted"}},
      {"unknown key near a known one",
       kGeneral + message_with("SENDERADRESS 2:280/5555\n"),
       {"C.CFG:10: warning: unknown key SENDERADRESS, did you mean SENDERADDRESS?"}},
      {"unknown key",
       kGeneral + message_with("COLOUR blue\n"),
       {"C.CFG:10: warning: unknown key COLOUR"}},
      {"unknown key in [General]",
       "[General]\nTMPATH host/\nTMBS TM.BBS\nTMBBS TM.BBS\n"
       "NUMMSGS 0\n",
       {"C.CFG:3: warning: unknown key TMBS, did you mean TMBBS?",
        "C.CFG:5: error: NUMMSGS is 0: the run posts nothing"}},
      {"key twice",
       kGeneral + message_with("SUBJECT One\nSUBJECT Two\n"),
       {"C.CFG:11: warning: SUBJECT given again (first on line 10): the first one counts"}},
      {"trailing blank",
       kGeneral + message_with("SUBJECT Hello  \n"),
       {"C.CFG:10: warning: the value of SUBJECT ends in a blank: the run sees \"Hello  \""}},
      {"key without value",
       kGeneral + message_with("SUBJECT\n"),
       {"C.CFG:10: warning: SUBJECT has no value: the run reads \"SUBJECT\" as its value"}},
      {"percent sign",
       kGeneral + message_with("SUBJECT 100% sure\n"),
       {"C.CFG:10: warning: the line holds \"%\": the run takes it for a comment and skips this "
        "SUBJECT line"}},
      {"tab after key",
       kGeneral + message_with("SUBJECT\tHello\n"),
       {"C.CFG:10: warning: a tab follows SUBJECT: only blanks separate a key from its value, "
        "so the run does not see this SUBJECT line"}},
      {"key hidden by a longer key",
       std::string(kGeneral) + "[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\n"
                               "XAREA x\nAREA NETMAIL\n",
       {"C.CFG:5: error: no AREA: when due, a run prints \"No AREA given, message skipped\"",
        "C.CFG:8: warning: unknown key XAREA, did you mean AREA?",
        "C.CFG:8: warning: key XAREA contains AREA: the run's lookup of AREA stops here and "
        "never reaches the AREA line 9"}},
      {"never due",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00\nSENDERADDRESS 2:280/5555\n"
                              "AREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: error: SENDDATE 00-00 can never be due: no weekday and no ALL after the date"}},
      {"no such day",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 31-04 ALL\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: error: SENDDATE 31-04 ALL can never be due: there is no 31 April"}},
      {"no SENDDATE",
       kGeneral + std::string("[MESSAGE-1]\nSENDERADDRESS 2:280/5555\n"
                              "AREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:5: error: no SENDDATE: the message is never due"}},
      {"unknown day name",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 MON,WED\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: warning: SENDDATE: unknown day name WED (the rule knows SUN MON TUE WEN THU "
        "FRI SAT ALL); Wednesday is spelled WEN; the run ignores it"}},
      {"unknown word beside a day name",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 FRI weekly\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: warning: SENDDATE: unknown day name WEEKLY (the rule knows SUN MON TUE WEN THU "
        "FRI SAT ALL); the run ignores it"}},
      {"only unknown day names",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 WED\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: error: SENDDATE: unknown day name WED (the rule knows SUN MON TUE WEN THU FRI "
        "SAT ALL); Wednesday is spelled WEN"}},
      {"day name inside a word",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 SMALL\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: warning: SENDDATE: SMALL is no day name, but the rule finds ALL in it"}},
      {"day and month in one digit",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 1-1 ALL\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: error: SENDDATE 1-1 ALL can never be due: the day and the month need two digits "
        "each (\"01-01 ALL\")"}},
      {"month in one digit, due on other days",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 01-1  ALL\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: warning: SENDDATE 01-1  ALL: the day and the month need two digits each "
        "(\"01-01  ALL\"); as written the rule matches other days"}},
      {"day no number",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE XX-12 ALL\n"
                              "SENDERADDRESS 2:280/5555\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:6: warning: SENDDATE day \"XX\" is no number: the rule takes it as 00 (any day)"}},
      {"address without node",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280\n"
                              "AREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:7: warning: SENDERADDRESS 2:280 is read as 2:0/0: write zone:net/node or "
        "zone:net/node.point"}},
      {"addresses with domain",
       kGeneral +
           std::string("[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555.1@fidonet\n"
                       "RECADDRESS 2:280/1@fidonet\nAREA NETMAIL\n"),
       {}},
      {"netmail recipient that is no address",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\n"
                              "RECADDRESS 2:280\nAREA NETMAIL\n"),
       {"C.CFG:8: error: RECADDRESS 2:280 is no address (zone:net/node[.point][@domain]): a run "
        "addresses the netmail to 2:0/0"}},
      {"netmail recipient with an empty domain",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\n"
                              "RECADDRESS 2:280/1@\nAREA NETMAIL\n"),
       {"C.CFG:8: error: RECADDRESS 2:280/1@ is no address (zone:net/node[.point][@domain]): a "
        "run addresses the netmail to 2:280/1"}},
      {"echomail recipient that is no address",
       kGeneral + std::string("[MESSAGE-1]\nSENDDATE 00-00 ALL\nSENDERADDRESS 2:280/5555\n"
                              "RECADDRESS Sysop\nAREA LOCAL\n"),
       {"C.CFG:8: warning: RECADDRESS Sysop is read as 0:0/0: write zone:net/node or "
        "zone:net/node.point"}},
      {"no sender address",
       kGeneral +
           std::string("[MESSAGE-1]\nSENDDATE 00-00 ALL\nAREA NETMAIL\nRECADDRESS 2:280/1\n"),
       {"C.CFG:5: warning: no SENDERADDRESS: the run writes 0:0/0 and a MSGID without an "
        "address"}},
      {"area not listed",
       kGeneral + message_with("", "BADTAG"),
       {"C.CFG:9: error: AREA \"BADTAG\" is not in the area list host/TM.BBS: when due, a run "
        "prints \"Area BADTAG not found in area list, message skipped\""}},
      {"area with a trailing blank",
       kGeneral + message_with("", "LOCAL "),
       {"C.CFG:9: warning: the value of AREA ends in a blank: the run sees \"LOCAL \"",
        "C.CFG:9: error: AREA \"LOCAL \" is not in the area list host/TM.BBS: when due, a run "
        "prints \"Area LOCAL  not found in area list, message skipped\""}},
      {"base missing",
       kGeneral + message_with("", "GONE"),
       {"C.CFG:9: error: area GONE: *.msg directory host/msgs/gone: directory not found (quelp "
        "C.CFG --create GONE makes it)"}},
      {"JAM base incomplete",
       kGeneral + message_with("", "HALF"),
       {"C.CFG:9: error: area HALF: JAM base host/msgs/half: text file not found"}},
      {"area list missing",
       "[General]\nTMPATH host/\nTMBBS NO.BBS\nNUMMSGS 1\n" + message_with("", "LOCAL"),
       {"C.CFG:3: error: the area list host/NO.BBS cannot be read; a run stops with \"Fatal "
        "error 2 (file not found) reading area list host/NO.BBS\""}},
      {"include missing",
       kGeneral + message_with("INCLUDE rulez.txt\n"),
       {"C.CFG:10: warning: INCLUDE rulez.txt: not found; a run prints \"Include file doesn't "
        "exist\" and posts the message without it"}},
      {"too many text lines",
       kGeneral + message_with(many_lines),
       {"C.CFG:34: warning: more than 24 MSGTEXT lines: this one and the ones after it are "
        "dropped"}},
      {"text line too long",
       kGeneral + message_with("MSGTEXT " + std::string(81, 't') + "\n"),
       {"C.CFG:10: warning: MSGTEXT line of 81 characters: the run keeps the first 80"}},
      {"line too long",
       kGeneral + message_with("SUBJECT " + std::string(250, 's') + "\n"),
       {"C.CFG:10: warning: line of 258 characters: the run reads only the first 253",
        "C.CFG:10: warning: SUBJECT of 245 characters: a *.msg base keeps the first 71"}},
      {"subject wider than a *.msg base keeps",
       kGeneral + message_with("SUBJECT " + std::string(72, 's') + "\n", "LOCAL"),
       {"C.CFG:10: warning: SUBJECT of 72 characters: a *.msg base keeps the first 71"}},
      {"subject as wide as a *.msg base keeps",
       kGeneral + message_with("SUBJECT " + std::string(71, 's') + "\n"),
       {}},
      {"subject wider than a JAM base keeps",
       kGeneral + message_with("SUBJECT " + std::string(101, 's') + "\n", "JAMAREA"),
       {"C.CFG:10: warning: SUBJECT of 101 characters: a JAM base keeps the first 100"}},
      {"subject as wide as a JAM base keeps",
       kGeneral + message_with("SUBJECT " + std::string(100, 's') + "\n", "JAMAREA"),
       {}},
      {"origin too long",
       kGeneral + message_with("ORIGIN " + std::string(51, 'o') + "\n", "LOCAL"),
       {"C.CFG:10: warning: ORIGIN of 51 characters: the run keeps the first 50"}},
      {"flags in an echo area",
       kGeneral + message_with("FLAGS CRA\n", "LOCAL"),
       {"C.CFG:10: warning: FLAGS are for netmail only: ignored in an echo area"}},
      {"indented header",
       std::string(kGeneral) + kMessage + "  [MESSAGE-2]\n",
       {"C.CFG:11: warning: an indented header is not recognised: [MESSAGE-2] is not found here"}},
      {"unknown section",
       std::string(kGeneral) + kMessage + "[MESSAGE-07]\n[Extra]\n",
       {"C.CFG:11: warning: unknown section [MESSAGE-07]: never read",
        "C.CFG:12: warning: unknown section [EXTRA]: never read"}},
      {"second section",
       std::string(kGeneral) + kMessage + "[MESSAGE-1]\n",
       {"C.CFG:11: warning: second [MESSAGE-1] section: only the first one is read"}},
      {"optional [General] keys",
       "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\nLOGFILE quelp.log\n"
       "ECHOTOSSLOG echotoss.log\nTZUTC YES\nCHRS CP437 2\nPID YES\nCODEPAGE CP437\n"
       "CHARSET UTF-8\n" +
           std::string(kMessage),
       {}},
  };
  for (const auto& c : cases) {
    // Names the case in each failure of this round; without it the failures would all point at the
    // same lines of the loop.
    SCOPED_TRACE(c.what);
    const CheckResult result = check(c.config);
    EXPECT_EQ(result.findings, c.findings);
    // Errors are counted in the expected lines, not in the output, so the exit code and the count
    // line are tested against the table and not against the tool's own findings.
    int errors = 0;
    for (const std::string& line : c.findings)
      errors += line.find(": error: ") != std::string::npos;
    // A single error is enough for 1; warnings alone leave the exit code at 0.
    EXPECT_EQ(result.exit_code, errors > 0 ? 1 : 0);
    // All that is no error counts as a warning, which holds because no row of this table expects a
    // "note:" line.
    const int warnings = static_cast<int>(c.findings.size()) - errors;
    // Only exactly one takes the singular. The case of the key hidden by a longer key has one
    // error and two warnings and so expects "1 error, 2 warnings".
    EXPECT_EQ(result.count, std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                                std::to_string(warnings) +
                                (warnings == 1 ? " warning" : " warnings"));
  }
}

// Findings about the file itself rather than one of its lines: they carry no line number. The
// first half compares the check's prediction with a real run on the same missing file, the second
// looks at a file already stamped today.
TEST_F(ConfigCheckTest, FileAsAWhole) {
  // The run's first step opens the file for its date stamp and stops there.
  const std::string fatal = "Fatal error 2 (file not found) opening configuration file NONE.CFG";
  auto missing = parse(run_quelp(dir_.path(), "--check NONE.CFG", kMonday));
  EXPECT_EQ(missing.findings,
            std::vector<std::string>{"NONE.CFG: error: cannot be read (file not found); a run "
                                     "stops with \"" +
                                     fatal + "\""});
  EXPECT_EQ(missing.exit_code, 1);
  // The same text has to come from the run itself, so the words quoted by the check cannot drift
  // from what a run prints. The exit codes differ: 1 for a check that found an error, 2 for the
  // run that stopped.
  const auto run = run_quelp(dir_.path(), "NONE.CFG", kMonday);
  EXPECT_EQ(run.output, testing::console_lines({fatal}));
  EXPECT_EQ(run.exit_code, 2);
  // Stamped today: the finding without a line comes first.
  write_file(dir_.file("C.CFG"), std::string(kGeneral) + kMessage + "FOO bar\n");
  // Four hours before the faked clock, on the same day; the date alone decides, not the time.
  set_file_stamp(dir_.file("C.CFG"), "2024-03-04 06:00:00");
  auto today = parse(run_quelp(dir_.path(), "--check C.CFG", kMonday));
  EXPECT_EQ(today.findings,
            (std::vector<std::string>{
                "C.CFG: warning: its date stamp shows today: a run today without /F posts nothing "
                "(\"Already ran today, so skipping now.\")",
                "C.CFG:11: warning: unknown key FOO"}));
  // Both findings are warnings, so even a file whose run would post nothing today leaves the exit
  // code at 0.
  EXPECT_EQ(today.exit_code, 0);
  // The stamp is what a run uses to tell whether it already ran today, so a check that touched it
  // would change what the next run does.
  EXPECT_EQ(testing::file_stamp(dir_.file("C.CFG")), "2024-03-04 06:00:00");
}

// A configuration that opens but cannot be read: the run stops with its fatal line, and
// the check says so.
TEST_F(ConfigCheckTest, AReadFailureIsTheRunsFatalEnd) {
  write_file(dir_.file("C.CFG"), std::string(kGeneral) + kMessage);
  // Opening still works; reads fail with the error that the expected line shows as 6. The fault is
  // set in this process's memory, so the tool has to run through run_quelp_in_process: a binary
  // started on its own would not see it.
  platform_faults().read = [](int) { return kDosInvalidHandle; };
  const CheckResult result = parse(run_quelp_in_process(dir_.path(), {"--check", "C.CFG"}));
  // Taken back right after the run, before the expectations, so that the fault cannot reach a
  // later test in this process.
  platform_faults().read = nullptr;
  EXPECT_EQ(result.findings,
            std::vector<std::string>{"C.CFG: error: a run stops with \"Fatal error 6 (invalid "
                                     "handle) reading configuration file C.CFG\""});
  EXPECT_EQ(result.exit_code, 1);
}

// As another user than root, for whom the kernel refuses writing.
TEST_F(ConfigCheckTest, WhatCannotBeWritten) {
  write_file(dir_.file("C.CFG"), std::string(kGeneral) + message_with("", "LOCAL"));
  // The runs below go by the real clock, for which a stamp in 2024 is never today, so that warning
  // does not mix with the findings expected here.
  set_file_stamp(dir_.file("C.CFG"), "2024-03-01 08:00:00");
  // mkdtemp makes the directory for its owner alone. Another user needs 0755 to enter it and read
  // the configuration, and still cannot create files in it.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.file("C.CFG").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.file("host/msgs/local").c_str(), 0555), 0);
  // Permission bits do not hold root back, so a test run by root starts the tool as user 65534
  // through setpriv. Any other user starts it directly and is refused by the 0444 and 0555 set
  // above, although the files are its own.
  const std::string prefix =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  testing::RunResult run;
  // Built by hand because the prefix has to stand directly before the binary. Only standard output
  // is collected, which is where the findings go.
  run.exit_code = run_command(
      "cd '" + dir_.path() + "' && " + prefix + "'" QUELP_BINARY "' --check C.CFG", &run.output);
  const CheckResult result = parse(run);
  EXPECT_EQ(result.findings,
            (std::vector<std::string>{
                "C.CFG: error: not writable (access denied); a run opens it for writing to keep "
                "its date stamp and stops with \"Fatal error 5 (access denied) opening "
                "configuration file C.CFG\"",
                "C.CFG:9: error: area LOCAL: *.msg directory host/msgs/local: directory not "
                "writable (access denied)"}));
  // Writable, but another user's: the stamp cannot be set.
  ASSERT_EQ(chmod(dir_.file("C.CFG").c_str(), 0666), 0);
  // Only root can set this up: the file still belongs to root while the tool runs as user 65534.
  // Mode 0666 lets that user write the contents, but setting a chosen time on a file needs its
  // owner, so the finding changes from "not writable" to "belongs to another user".
  if (geteuid() == 0) {
    run.exit_code = run_command(
        "cd '" + dir_.path() + "' && " + prefix + "'" QUELP_BINARY "' --check C.CFG", &run.output);
    EXPECT_EQ(parse(run).findings,
              (std::vector<std::string>{
                  "C.CFG: error: belongs to another user, so its date stamp cannot be set: the "
                  "first run of a day stops with \"Fatal error 5 (access denied) setting the "
                  "date stamp of C.CFG\"",
                  "C.CFG:9: error: area LOCAL: *.msg directory host/msgs/local: directory not "
                  "writable (access denied)"}));
    // Now the user running the tool owns the file and may set its stamp, so the error about the
    // owner has to go in the next run.
    ASSERT_EQ(chown(dir_.file("C.CFG").c_str(), 65534, 65534), 0);
  }
  run.exit_code = run_command(
      "cd '" + dir_.path() + "' && " + prefix + "'" QUELP_BINARY "' --check C.CFG", &run.output);
  // The unwritable area is left in both cases, as its directory still has mode 0555; what is said
  // about the file depends on who runs the test.
  std::vector<std::string> own_file{
      "C.CFG:9: error: area LOCAL: *.msg directory "
      "host/msgs/local: directory not writable (access denied)"};
  // The user's own file in a directory the user cannot write: no file can be made there to
  // try whether a stamp holds.
  if (geteuid() == 0) {
    // Put in front, since findings without a line come first. The directory belongs to root with
    // mode 0755, so user 65534 can make no file there for the trial. A user who is not root owns
    // the directory, the trial works and the note is not expected.
    own_file.insert(own_file.begin(),
                    "C.CFG: note: whether this file system keeps a date stamp cannot be told: no "
                    "file could be made beside it to try (access denied)");
  }
  EXPECT_EQ(parse(run).findings, own_file);
  // Gives the owner write access to the directory again before the fixture removes the tree.
  ASSERT_EQ(chmod(dir_.file("host/msgs/local").c_str(), 0755), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir_.file("C.CFG").c_str(), 0, 0), 0);
  }
}

// A file system that answers a new stamp with success and keeps the old one: the check
// tries it beside the configuration, whose own stamp stays as it was.
TEST_F(ConfigCheckTest, AStampThatDoesNotHoldIsAnError) {
  // The same file is checked twice, once while new stamps are ignored and once without the fault,
  // so the difference in findings can only come from the fault.
  write_file(dir_.file("C.CFG"), std::string(kGeneral) + kMessage);
  set_file_stamp(dir_.file("C.CFG"), "2024-03-01 08:00:00");
  // Taken after C.CFG is written and before the first check, so the comparison at the end shows
  // any file that a trial left behind.
  const std::vector<std::string> files = testing::list_dir(dir_.path());
  platform_faults().file_times_ignored = true;
  const CheckResult ignored = parse(run_quelp_in_process(dir_.path(), {"--check", "C.CFG"}));
  // Has to be off before the second check, which expects the stamp to hold.
  platform_faults().file_times_ignored = false;
  EXPECT_EQ(ignored.findings,
            std::vector<std::string>{
                "C.CFG: error: this file system does not keep a date stamp that is set, so the "
                "once-a-day test cannot work here: a run without /F stops with \"Fatal error 50 "
                "(not supported) setting the date stamp did not hold (this file system ignores "
                "it, so every start would post again; /F posts anyway) on C.CFG\""});
  EXPECT_EQ(ignored.exit_code, 1);
  // The counterpart: with stamps kept, the trial succeeds and says nothing, which also shows that
  // the rest of the configuration gives no findings.
  const CheckResult kept = parse(run_quelp_in_process(dir_.path(), {"--check", "C.CFG"}));
  EXPECT_EQ(kept.findings, std::vector<std::string>{});
  EXPECT_EQ(kept.exit_code, 0);
  // Two checks have each tried a stamp by now; the one on the configuration itself must still be
  // the one set at the start.
  EXPECT_EQ(testing::file_stamp(dir_.file("C.CFG")), "2024-03-01 08:00:00");
  EXPECT_EQ(testing::list_dir(dir_.path()), files) << "the file tried on is gone";
}

// Character sets: UTF-8 without CHARSET, no UTF-8 with it, characters a code page has
// not, unknown code pages and a CHRS naming another set.
TEST_F(ConfigCheckTest, CharacterSetFindings) {
  const std::string general = "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS 1\n";
  const std::string oe = "\xC3\xB6";        // ö
  const std::string cyrillic = "\xD0\x96";  // Ж, one byte in CP866
  // Repeats a whole character and not a byte: 71 times the Cyrillic letter is 142 bytes in UTF-8
  // but 71 in CP866, which the width cases depend on.
  const auto repeat = [](const std::string& text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  // The cases differ in what a width counts. With CHARSET the text is measured as stored in the
  // code page, so 71 Cyrillic letters just fit a *.msg subject. Without it the UTF-8 bytes count:
  // 36 letters are 72 bytes, one over the limit of 71, and 41 letters are 82, over the 80 of
  // MSGTEXT.
  const struct {
    const char* what;
    // The line limit counts characters with CHARSET too: "RECNAME " and 245 letters make 253 and
    // pass, with 246 letters they make 254 and give a warning. The two RECNAME lines stand in one
    // section, so the second also gets the finding for a repeated key.
    std::string config;
    // Where one line has two findings, the one about its width is expected before the one about
    // its UTF-8 characters.
    std::vector<std::string> findings;
  } cases[] = {
      {"UTF-8 without CHARSET",
       general + message_with("SUBJECT Gr" + oe + "\nMSGTEXT plain\n"),
       {"C.CFG:10: warning: the line holds UTF-8 characters, stored as their bytes: set CHARSET "
        "UTF-8 to convert"}},
      {"DOS bytes without CHARSET", general + message_with("SUBJECT Gr\x94\n"), {}},
      {"converted cleanly",
       general + "CHARSET UTF-8\n" + message_with("SUBJECT Gr" + oe + "\n"),
       {}},
      {"not valid UTF-8",
       general + "CHARSET UTF-8\n" + message_with("SUBJECT Gr\x94\n"),
       {"C.CFG:11: warning: the line is not valid UTF-8: the run stores its bytes unconverted"}},
      {"not in the code page",
       general + "CHARSET UTF-8\n" + message_with("SUBJECT \xE2\x82\xAC 1\n"),
       {"C.CFG:11: warning: \"\xE2\x82\xAC\" is not in CP437: the run stores \"?\" for it"}},
      {"in the section's code page",
       general + "CHARSET UTF-8\n" + message_with("CODEPAGE CP866\nSUBJECT \xD0\x9F " + oe + "\n"),
       {"C.CFG:12: warning: \"" + oe + "\" is not in CP866: the run stores \"?\" for it"}},
      {"unknown code page in a section",
       general + "CHARSET UTF-8\n" + message_with("CODEPAGE NO-SUCH-SET\n"),
       {"C.CFG:11: error: CODEPAGE NO-SUCH-SET is no character set this system can convert: a "
        "run prints \"Unknown CODEPAGE NO-SUCH-SET, message skipped\""}},
      {"unknown code page in [General]",
       general + "CODEPAGE NO-SUCH-SET\n" + message_with(""),
       {"C.CFG:5: error: CODEPAGE NO-SUCH-SET is no character set this system can convert"}},
      {"CHRS against CODEPAGE",
       general + "CHARSET UTF-8\nCHRS CP437 2\n" + message_with("CODEPAGE CP866\n"),
       {"C.CFG:12: error: CHRS CP437 2 names another set than CODEPAGE CP866: the run writes "
        "CHRS CP437 2 over CP866 text"}},
      {"include file in UTF-8 without CHARSET",
       general + message_with("INCLUDE utf8.txt\n"),
       {"C.CFG:10: warning: INCLUDE utf8.txt line 2: the line holds UTF-8 characters, stored as "
        "their bytes: set CHARSET UTF-8 to convert",
        "C.CFG:10: warning: INCLUDE utf8.txt line 3: the line holds UTF-8 characters, stored as "
        "their bytes: set CHARSET UTF-8 to convert"}},
      {"include file in UTF-8 with CHARSET",
       general + "CHARSET UTF-8\n" + message_with("INCLUDE utf8.txt\n"),
       {"C.CFG:11: warning: INCLUDE utf8.txt line 3: \"\xE2\x82\xAC\" is not in CP437: the run "
        "stores \"?\" for it"}},
      {"widths count the bytes stored in the code page",
       general + "CHARSET UTF-8\n" +
           message_with("CODEPAGE CP866\nSUBJECT " + repeat(cyrillic, 71) + "\nMSGTEXT " +
                        repeat(cyrillic, 80) + "\nORIGIN " + repeat(cyrillic, 50) + "\n"),
       {}},
      {"widths beyond what is stored in the code page",
       general + "CHARSET UTF-8\n" +
           message_with("CODEPAGE CP866\nSUBJECT " + repeat(cyrillic, 72) + "\nMSGTEXT " +
                        repeat(cyrillic, 81) + "\nORIGIN " + repeat(cyrillic, 51) + "\n"),
       {"C.CFG:12: warning: SUBJECT of 72 characters: a *.msg base keeps the first 71",
        "C.CFG:13: warning: MSGTEXT line of 81 characters: the run keeps the first 80",
        "C.CFG:14: warning: ORIGIN of 51 characters: the run keeps the first 50"}},
      {"a long line counts characters with CHARSET",
       general + "CHARSET UTF-8\n" +
           message_with("CODEPAGE CP866\nRECNAME " + repeat(cyrillic, 245) + "\nRECNAME " +
                        repeat(cyrillic, 246) + "\n"),
       {"C.CFG:13: warning: line of 254 characters: the run reads only the first 253",
        "C.CFG:13: warning: RECNAME given again (first on line 12): the first one counts"}},
      {"widths count UTF-8 bytes without CHARSET",
       general + message_with("SUBJECT " + repeat(cyrillic, 36) + "\nMSGTEXT " +
                              repeat(cyrillic, 41) + "\n"),
       {"C.CFG:10: warning: SUBJECT of 72 characters: a *.msg base keeps the first 71",
        "C.CFG:10: warning: the line holds UTF-8 characters, stored as their bytes: set CHARSET "
        "UTF-8 to convert",
        "C.CFG:11: warning: MSGTEXT line of 82 characters: the run keeps the first 80",
        "C.CFG:11: warning: the line holds UTF-8 characters, stored as their bytes: set CHARSET "
        "UTF-8 to convert"}},
      {"CHRS in FidoNet words agrees",
       general + "CHARSET UTF-8\nCHRS IBMPC 2\nCODEPAGE CP437\n" + message_with(""),
       {}},
  };
  write_file(dir_.file("utf8.txt"), "plain\nGr" + oe + "\n\xE2\x82\xAC\n");
  for (const auto& c : cases) {
    const CheckResult result = check(c.config);
    EXPECT_EQ(result.findings, c.findings) << c.what;
    // Looks at the first expected finding alone, so a case that mixes errors and warnings would
    // need an error in front. In this table the cases with an error have just that one finding.
    EXPECT_EQ(result.exit_code,
              c.findings.empty() || c.findings[0].find(": error: ") == std::string::npos ? 0 : 1)
        << c.what;
  }
}

}  // namespace
}  // namespace quelp
