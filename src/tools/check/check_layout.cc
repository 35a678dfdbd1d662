// The check of the file as a whole and of the key lines of a section.
#include <set>

#include "config/message_definition.h"
#include "run/console_lines.h"
#include "run/fatal.h"
#include "run/once_a_day.h"
#include "support/dos_words.h"
#include "support/platform.h"
#include "support/text_format.h"
#include "tools/check/config_check.h"

namespace quelp {

namespace {

// Text lines counted from 0 up to 23 pass; the one counted 24, the 25th, is reported as dropped.
constexpr int kMostTextLines = 24;
constexpr uint8_t kOrdinaryFileMask = kAttrReadOnly | kAttrArchive;

// "MESSAGE-7" passes; "MESSAGE-07" also gives 7, but 7 written back is "7" and not "07", so it is
// refused. Numbers outside 1 to 255 are refused as well.
bool is_message_section(const std::string& name) {
  if (!name.starts_with("MESSAGE-")) return false;
  const std::string number = name.substr(8);
  bool ok = false;
  const int32_t n = text_to_number(number, ok);
  // Sections are found by the number written without leading zeros or a sign.
  return ok && n >= 1 && n <= 255 && std::to_string(n) == number;
}

// Whether the file system keeps a date stamp, tried on a file of the check's own in the
// configuration's directory: the configuration's stamp is not touched.
void check_stamp_kept(CheckContext& context) {
  // Either slash separates. "conf/q.cfg" gives "conf", a bare "q.cfg" gives an empty directory,
  // and "/q.cfg" keeps its one slash, since cutting it off would turn the root into the empty
  // directory.
  const size_t separator = context.path.find_last_of("\\/");
  const std::string directory =
      separator == std::string::npos ? "" : context.path.substr(0, separator == 0 ? 1 : separator);
  const uint16_t code = platform_check_time_kept(directory);
  if (code == kDosNotSupported) {
    context.findings.error(0,
                           "this file system does not keep a date stamp that is set, so the "
                           "once-a-day test cannot work here: a run without /F stops with "
                           "\"Fatal error 50 (not supported) " +
                               std::string(kStampIgnoredWhat) + " " + context.path + "\"");
  } else if (code != 0) {
    // A failure to make the trial file says nothing about the file system itself, so this is a
    // note and does not make the check fail.
    context.findings.note(0,
                          "whether this file system keeps a date stamp cannot be told: no "
                          "file could be made beside it to try (" +
                              dos_code_words(code) + ")");
  }
}

// The tests build on each other: writing, then setting the stamp, then whether the stamp is kept.
// Each is tried only if the one before it passed, so one cause gives one error. The look at
// today's date at the end does not depend on them.
void check_stamp_and_access(CheckContext& context) {
  const uint16_t code = platform_check_access(context.path, true);
  if (code != 0) {
    context.findings.error(
        0, "not writable (" + dos_code_words(code) +
               "); a run opens it for writing to keep its date stamp and stops with \"" +
               fatal_line({code, "opening configuration file", context.path}) + "\"");
  }
  if (code == 0 && platform_check_time_settable(context.path) != 0) {
    context.findings.error(
        0,
        "belongs to another user, so its date stamp cannot be set: the first run of a day "
        "stops with \"" +
            fatal_line({kDosAccessDenied, "setting the date stamp of", context.path}) + "\"");
  } else if (code == 0) {
    check_stamp_kept(context);
  }
  const std::vector<FoundEntry> found = platform_find(context.path, kOrdinaryFileMask);
  // The test for an empty result must come first, because front() on an empty vector is undefined.
  if (!found.empty() && stamp_shows_today(found.front().packed_time, platform_clock())) {
    context.findings.warning(0,
                             "its date stamp shows today: a run today without /F posts nothing (" +
                                 quoted_line(kAlreadyRanLine) + ")");
  }
}

// Reports headers that the run's search for a section passes over or reads differently than they
// look. Names are compared in upper case, so [general] after [GENERAL] counts as a second one.
void check_headers(CheckContext& context) {
  std::set<std::string> seen;
  for (const ConfigLine& line : context.lines) {
    const std::string stripped = strip_leading(line.text, ' ');
    if (stripped.empty() || stripped[0] != '[') continue;
    const size_t close = stripped.find(']');
    const std::string name =
        upper_case(stripped.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    // `stripped` is not empty here, so line.text has a first character. Indented headers and those
    // without "]" leave the loop before they reach `seen`; a proper header of the same name
    // further down is therefore not called the second.
    if (line.text[0] != '[') {
      context.findings.warning(
          line.number, "an indented header is not recognised: [" + name + "] is not found here");
      continue;
    }
    if (close == std::string::npos) {
      context.findings.warning(line.number, "header without \"]\": no section is found here");
      continue;
    }
    if (name != "GENERAL" && !is_message_section(name)) {
      context.findings.warning(line.number, "unknown section [" + name + "]: never read");
    } else if (!seen.insert(name).second) {
      context.findings.warning(line.number,
                               "second [" + name + "] section: only the first one is read");
    }
    // This is tested apart from the name, so one header can get two warnings, for instance an
    // unknown name that also has a blank in it.
    if (line.text.find(' ') != std::string::npos) {
      context.findings.warning(line.number,
                               "a header with a blank does not end the section before it: "
                               "the run reads on through this section's lines there");
    }
  }
}

}  // namespace

void check_file(CheckContext& context) {
  check_stamp_and_access(context);
  if (context.config.began_with_byte_order_mark()) {
    context.findings.note(1, std::string("the file") + kByteOrderMarkNote);
  }
  for (const ConfigLine& line : context.lines) {
    if (line.length > kConfigLineKeepLength) {
      context.findings.warning(line.number, "line of " + std::to_string(line.length) +
                                                " characters: the run reads only the first " +
                                                std::to_string(kConfigLineKeepLength));
    }
  }
  check_headers(context);
}

// Works in two passes over the lines from start up to, not including, end. The first judges each
// line as written: comments, tabs, unknown and repeated keys. The second asks the configuration
// for each known key with the lookup the run uses, which shows what is really reached. Returns the
// line of each key that lookup found; repeating keys are not in the result.
std::map<std::string, int> check_section_keys(CheckContext& context, size_t start, size_t end,
                                              SectionKind kind, std::string_view code_page) {
  const auto& lines = context.lines;
  CheckFindings& findings = context.findings;
  // Where each key is first written, whether or not the run gets to it; read_lines below holds
  // those it does get to.
  std::map<std::string, int> first_line;
  for (size_t i = start; i < end; ++i) {
    const ConfigLine& line = lines[i];
    std::string word;
    std::string value;
    split_key_line(line.text, word, value);
    if (word.empty()) continue;
    // Words are split at blanks only, so a tab stays inside the word. Without a tab, find gives
    // npos and before_tab is the whole word.
    const size_t tab = word.find('\t');
    const std::string before_tab = word.substr(0, tab);
    // Tested before the key itself, since the run skips such a line whatever it holds. A warning
    // comes only when the line would otherwise have been a known key; other comments pass
    // silently.
    if (line.text.find('%') != std::string::npos) {
      if (find_known_key(before_tab, kind) != nullptr) {
        findings.warning(line.number,
                         "the line holds \"%\": the run takes it for a comment "
                         "and skips this " +
                             before_tab + " line");
      }
      continue;
    }
    const KnownKey* key = find_known_key(word, kind);
    if (key == nullptr) {
      // The word with its tab is no known key, but the part before the tab is: this is reported as
      // a tab fault and not as a misspelt key.
      if (tab != std::string::npos && find_known_key(before_tab, kind) != nullptr) {
        findings.warning(line.number, "a tab follows " + before_tab +
                                          ": only blanks separate a key from its value, so the "
                                          "run does not see this " +
                                          before_tab + " line");
        continue;
      }
      const std::string nearest = nearest_known_key(word, kind);
      findings.warning(line.number, "unknown key " + word +
                                        (nearest.empty() ? "" : ", did you mean " + nearest + "?"));
      continue;
    }
    // Repeating keys may be given many times; their limits are checked in the second pass.
    if (key->repeats) continue;
    // emplace leaves an existing entry alone, so `at` still names the first line when the key
    // comes again.
    const auto [at, inserted] = first_line.emplace(word, line.number);
    if (!inserted) {
      findings.warning(line.number, word + " given again (first on line " +
                                        std::to_string(at->second) + "): the first one counts");
    }
  }

  // What the run's lookups meet: a key line never reached, a value the run reads oddly.
  std::map<std::string, int> read_lines;
  for (const KnownKey& key : known_keys()) {
    if (key.section != kind) continue;
    const std::string name(key.name);
    if (key.repeats) {
      // The text lines, read one after the other as the run reads them.
      size_t from = start;
      // Each round looks up the next text line from just behind the last one found. The text ends
      // at the section's end, at a key line that has nothing of the name in it, or at the end
      // marker.
      for (int count = 0;; ++count) {
        const ConfigFile::Lookup found = context.config.look_up(name, from);
        if (found.stop >= end || (!found.found && found.word.find(name) == std::string::npos)) {
          break;
        }
        const int number = line_number_of(context, found.stop);
        if (!found.found) {
          findings.warning(number, "key " + found.word + " contains " + name +
                                       ": the text ends here and the " + name +
                                       " lines after it are dropped");
          break;
        }
        // The end marker is tested before the count, so a text of exactly 24 lines followed by the
        // marker gives no warning.
        if (found.value == kEndOfText) break;
        if (count == kMostTextLines) {
          findings.warning(number, "more than " + std::to_string(kMostTextLines) + " " + name +
                                       " lines: this one and the ones after it are dropped");
          break;
        }
        // Measured as the base will hold it: with a code page, a UTF-8 character of two bytes that
        // converts to one byte counts once. An empty code page counts the bytes as they are.
        const size_t stored = stored_length(found.value, code_page);
        if (stored > kTextLineLength) {
          findings.warning(number, name + " line of " + std::to_string(stored) +
                                       " characters: the run keeps the first " +
                                       std::to_string(kTextLineLength));
        }
        from = found.stop + 1;
      }
      continue;
    }
    const ConfigFile::Lookup found = context.config.look_up(name, start);
    // A lookup that stops at or behind the end found nothing in this section.
    if (found.stop >= end) continue;
    const int number = line_number_of(context, found.stop);
    if (found.found) {
      read_lines[name] = number;
      // NUMMSGS is left out because check_message_count reports its trailing blank with a more
      // exact text.
      if (!found.value.empty() && found.value.back() == ' ' && name != "NUMMSGS") {
        findings.warning(number, "the value of " + name + " ends in a blank: the run sees \"" +
                                     found.value + "\"");
      }
      // Leading blanks are stripped first, otherwise an indented key without a value would seem to
      // have one.
      if (strip_leading(lines[found.stop].text, ' ').find(' ') == std::string::npos) {
        findings.warning(number,
                         name + " has no value: the run reads \"" + name + "\" as its value");
      }
    } else if (found.word != name && found.word.find(name) != std::string::npos &&
               first_line.count(name) != 0) {
      // The lookup also stops at a word that merely contains the name: a key MYAREA above AREA
      // hides it. It is reported only if the key itself was seen in the first pass, and the key
      // stays out of read_lines, so callers treat it as not given.
      findings.warning(number, "key " + found.word + " contains " + name +
                                   ": the run's lookup of " + name +
                                   " stops here and never "
                                   "reaches the " +
                                   name + " line " + std::to_string(first_line[name]));
    }
  }
  return read_lines;
}

}  // namespace quelp
