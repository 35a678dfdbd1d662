// The check of [General].
#include "run/console_lines.h"
#include "support/text_format.h"
#include "tools/check/config_check.h"

namespace quelp {

namespace {

std::string general_error_outcome() {
  return "a run prints " + quoted_line(kGeneralErrorLine);
}

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Compares the value as written with what the run made of it (`seen`), and sets the message_count
// that check_messages walks through. That count follows the run's reading except for a number
// spoilt by trailing blanks, where the number meant is used.
void check_message_count(CheckContext& context, const std::string& value) {
  CheckFindings& findings = context.findings;
  const int line = context.count_line;
  const int seen = context.settings.message_count;
  bool ok = false;
  const int32_t number = text_to_number(value, ok);
  // The number is tried again without its trailing blanks to tell "3 " from a value that is no
  // number at all.
  size_t end = value.size();
  while (end > 0 && value[end - 1] == ' ') --end;
  bool trimmed_ok = false;
  text_to_number(value.substr(0, end), trimmed_ok);
  context.message_count = seen;
  if (!ok && end < value.size() && trimmed_ok) {
    const int32_t meant = text_to_number(value.substr(0, end));
    // With "3 " the run posts nothing, but the count becomes 3 here so that the three sections are
    // still checked. A meant number outside 1 to 255 is not taken over, and the run's own reading
    // stays.
    if (meant > 0 && meant <= 255) context.message_count = meant;
    findings.error(line, "NUMMSGS " + quoted(value) +
                             " ends in a blank: the run reads it as 0 and posts nothing");
  } else if (!ok) {
    findings.error(line, "NUMMSGS " + quoted(value) +
                             " is not a number: the run reads it as 0 and posts nothing");
  } else if (number == 0) {
    findings.error(line, "NUMMSGS is 0: the run posts nothing");
  } else if (number < 0) {
    findings.error(
        line, "NUMMSGS " + value + " is negative: the run reads it as " + std::to_string(seen));
  } else if (number > 255) {
    findings.error(line, "NUMMSGS " + value + " is above 255: the run reads it as " +
                             std::to_string(seen) + (seen == 0 ? " and posts nothing" : ""));
  }
}

}  // namespace

void check_general(CheckContext& context) {
  CheckFindings& findings = context.findings;
  int header = -1;
  const size_t start = context.config.section_start("GENERAL", &header);
  // The settings start from their defaults, so nothing from an earlier reading can pass for a
  // value of this file.
  context.settings = GeneralSettings{};
  context.general_complete = read_general_settings(context.config, context.settings);
  context.message_count = context.settings.message_count;
  // This return comes before general_line is set; check_areas does nothing while that is 0.
  if (header < 0) {
    findings.error(0, "no [General] section; " + general_error_outcome());
    return;
  }
  context.general_line = line_number_of(context, static_cast<size_t>(header));
  // Findings about the count and the area list point at the header until the line of NUMMSGS or
  // TMBBS is known.
  context.count_line = context.area_list_line = context.general_line;
  const size_t end = context.config.section_end(start);
  std::map<std::string, int> read = check_section_keys(context, start, end, SectionKind::kGeneral);
  for (const KnownKey& key : known_keys()) {
    if (key.section != SectionKind::kGeneral || !key.required) continue;
    const std::string name(key.name);
    // `read` holds the keys the run's lookup reaches, so a required key that is written but hidden
    // behind another key line is also reported as absent.
    if (read.count(name) == 0) {
      findings.error(context.general_line,
                     "[General] has no " + name + "; " + general_error_outcome());
    }
  }
  if (read.count("NUMMSGS") != 0) {
    context.count_line = read["NUMMSGS"];
    check_message_count(context, context.config.look_up("NUMMSGS", start).value);
  }
  if (read.count("TMBBS") != 0) context.area_list_line = read["TMBBS"];
  const std::string& host = context.settings.host_path;
  if (read.count("TMPATH") != 0 && !host.empty() && host.back() != '/' && host.back() != '\\') {
    findings.warning(read["TMPATH"], "TMPATH " + host +
                                         " does not end with \"/\": paths are joined to it as "
                                         "they are, so the area list is " +
                                         context.settings.area_list_file);
  }
}

}  // namespace quelp
