// Fuzz target: the whole run, forced with /F, on a small host tree copied afresh for
// every input: an area list with a *.MSG area, a JAM area and an area whose base is
// missing, the netmail directory and an include file. [General] is fixed; the input is
// the rest of the configuration, its message sections. The clock is fixed on a Monday
// so that an input is due or not the same way on every run.
//
// A fatal end is a finding unless it is one of the documented fatal errors and its code
// is the exit code; every message the run says it writes must be in a base afterwards.
// Inputs whose INCLUDE names a path with a separator are passed over: such a name could
// make the run read any file of the machine instead of one of the tree.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "fuzz/fuzz_support.h"
#include "host_tree.h"
#include "jam/jam_base.h"
#include "support/platform.h"
#include "test_util.h"

using quelp::fuzz::check;

namespace {

// The fixed [General] section, with the run's log and echotoss files inside the tree. A
// header of its own follows it, so that no input line lands in [General]: a LOGFILE or
// ECHOTOSSLOG taken from the input would make the run append to any file of the machine.
constexpr char kGeneral[] =
    "[General]\r\nTMPATH host/\r\nTMBBS TM.BBS\r\nNUMMSGS 6\r\nLOGFILE quelp.log\r\n"
    "ECHOTOSSLOG echotoss.log\r\nTZUTC YES\r\nPID YES\r\n[FUZZ-INPUT]\r\n";

// Fatal lines the configuration guide lists, by what failed: the once-a-day test and the
// reading of the configuration, the area list, and an include file that exists.
constexpr std::string_view kDocumentedFatal[] = {
    "opening configuration file ", "reading the date stamp of ",
    "setting the date stamp of ",  "closing configuration file ",
    "reading configuration file ", "positioning in configuration file ",
    "reading area list ",          "closing area list ",
};
constexpr std::string_view kIncludeFatal[] = {
    "opening include file ",
    "reading include file ",
    "closing include file ",
};

void make_template(const std::string& root) {
  check(quelp::testing::make_host_tree(
            root,
            "@LINE\r\n% path tag type\r\nmsgs/local      LOCAL        *.MSG  local\r\n"
            "msgs/quelptest  QUELP.TEST   JAM    echo\r\n"
            "msgs/gone       GONE         MSG\r\n",
            {"msgs/local"}, {"msgs/quelptest"}),
        "the host tree was not made");
  quelp::testing::write_file(root + "/rules.txt", "Rule one.\r\nRule two.\r\n");
}

// The messages in the tree's bases (none in the template); the JAM base's are read back
// through its reader too.
long stored_messages(const std::string& root) {
  long count = 0;
  for (const char* dir : {"/host/netmail", "/host/msgs/local"}) {
    for (const std::string& name : quelp::testing::list_dir(root + dir)) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".msg") ++count;
    }
  }
  const std::string index = quelp::testing::read_file(root + "/host/msgs/quelptest.jdx");
  check(index.size() % 8 == 0, "the JAM index holds a part of a record");
  quelp::JamBase base;
  base.set_base_path(root + "/host/msgs/quelptest");
  check(base.open_base() == 0, "the JAM base no longer opens after the run");
  const long jam_messages = static_cast<long>(index.size() / 8);
  check(quelp::fuzz::walk_base(base, true) == jam_messages,
        "the JAM reader does not meet every message the index holds");
  base.close_base();
  return count + jam_messages;
}

std::vector<std::string> console_lines(const std::string& output) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = output.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(output.substr(from, end - from));
  }
  check(from == output.size(), "console output does not end with LF");
  return lines;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Checks a fatal last line against the documented ones; true when it names an include
// file, whose message was then not saved.
bool check_fatal_line(const std::string& line, int exit_code, const std::string& run_dir) {
  if (exit_code == 203) {
    check(line == "Fatal error 203 (out of memory)", "exit code 203 without its line");
    return false;
  }
  check(starts_with(line, "Fatal error " + std::to_string(exit_code) + " ("),
        "the exit code is not the fatal line's error number");
  const size_t words_end = line.find(") ");
  check(words_end != std::string::npos, "a fatal line without its words");
  const std::string_view what = std::string_view(line).substr(words_end + 2);
  for (std::string_view documented : kDocumentedFatal) {
    if (starts_with(what, documented)) return false;
  }
  for (std::string_view include : kIncludeFatal) {
    if (!starts_with(what, include)) continue;
    // Documented only for an include file that exists: an ordinary file of the tree.
    const std::string name(what.substr(include.size()));
    check(std::filesystem::is_regular_file(run_dir + "/" + name),
          "fatal end on an include file that does not exist");
    return true;
  }
  check(false, "a fatal end that is not one of the documented fatal errors");
  return false;
}

// Whether every message's include file, read as the run reads it, names no path.
bool includes_stay_in_tree(const std::string& config_path) {
  quelp::ConfigFile config;
  check(!config.open(config_path), "the configuration of the tree was not read");
  quelp::GeneralSettings settings;
  check(quelp::read_general_settings(config, settings), "the fixed [General] section was not read");
  quelp::MessageDefinition definition;
  for (int number = 1; number <= settings.message_count; ++number) {
    quelp::read_message_definition(config, static_cast<uint8_t>(number), definition);
    if (definition.include_file.find_first_of("/\\") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view sections(reinterpret_cast<const char*>(data), size);

  namespace fs = std::filesystem;
  const std::string template_dir = quelp::fuzz::scratch_file("template");
  const std::string run_dir = quelp::fuzz::scratch_file("run");
  static const bool template_made = [&] {
    make_template(template_dir);
    quelp::platform_faults().clock = [] { return quelp::ClockReading{2024, 3, 4, 10, 0, 0, 1}; };
    return true;
  }();
  (void)template_made;
  // libFuzzer's timeout timer interrupts slow system calls (its handler does not restart
  // them): a copy broken off that way is made again from the start.
  std::error_code ignored;
  for (int attempt = 0; attempt < 5; ++attempt) {
    fs::remove_all(run_dir, ignored);
    if (ignored) fprintf(stderr, "remove %s: %s\n", run_dir.c_str(), ignored.message().c_str());
    fs::copy(template_dir, run_dir, fs::copy_options::recursive, ignored);
    if (ignored != std::errc::interrupted) break;
  }
  if (ignored) fprintf(stderr, "copy to %s: %s\n", run_dir.c_str(), ignored.message().c_str());
  check(!ignored, "the host tree was not copied");
  quelp::testing::write_file(run_dir + "/QUELP.CFG", kGeneral + std::string(sections));
  if (!includes_stay_in_tree(run_dir + "/QUELP.CFG")) return 0;

  // The run in the tree, both streams of its console captured in one file in the order
  // written.
  const std::string capture = quelp::fuzz::scratch_file("console");
  const int console = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  check(console >= 0, "the console capture was not opened");
  const int saved_stdout = dup(STDOUT_FILENO);
  const int saved_stderr = dup(STDERR_FILENO);
  dup2(console, STDOUT_FILENO);
  dup2(console, STDERR_FILENO);
  close(console);
  const std::string here = fs::current_path(ignored);
  fs::current_path(run_dir, ignored);
  char arg0[] = "quelp", arg1[] = "QUELP.CFG", arg2[] = "/F";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  const int exit_code = quelp::run_program(3, argv);
  fs::current_path(here, ignored);
  dup2(saved_stdout, STDOUT_FILENO);
  close(saved_stdout);
  dup2(saved_stderr, STDERR_FILENO);
  close(saved_stderr);

  std::vector<std::string> lines = console_lines(quelp::testing::read_file(capture));
  check(!lines.empty() && lines[0] == "Quelp: working...", "the run did not start working");
  // A run that stops before storing anything says so after its fatal line.
  const bool nothing_posted = lines.size() > 1 && starts_with(lines.back(), "Nothing was posted");
  if (nothing_posted) {
    check(exit_code != 0, "nothing posted said without a fatal end");
    lines.pop_back();
  }
  long writing = 0, not_written = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (starts_with(lines[i], "Writing msg to : ")) ++writing;
    if (starts_with(lines[i], "Error writing msg to base, code ")) ++not_written;
  }
  if (exit_code != 0) {
    check(lines.size() > 1 && starts_with(lines.back(), "Fatal error "),
          "an exit code other than 0 without a fatal line");
    if (check_fatal_line(lines.back(), exit_code, run_dir)) ++not_written;
  } else {
    for (const std::string& line : lines) {
      check(!starts_with(line, "Fatal error "), "a fatal line with exit code 0");
    }
  }
  const long stored = stored_messages(run_dir);
  check(stored == writing - not_written, "the bases do not hold the messages the run wrote");
  check(!nothing_posted || stored == 0, "nothing posted said after a message was stored");
  return 0;
}
