// The configuration check's look at character sets: UTF-8 typed without CHARSET, lines
// that are no UTF-8 with it, characters a code page cannot hold, code pages the system
// does not know, and a CHRS that names another set than CODEPAGE.
#include <map>

#include "compose/include_file.h"
#include "run/console_lines.h"
#include "support/charset.h"
#include "support/text_file.h"
#include "support/text_format.h"
#include "tools/check/config_check.h"

namespace quelp {

namespace {

struct SectionLines {
  std::string name;       // upper case, without brackets; empty before the first header
  std::string code_page;  // the section's CODEPAGE value, upper case; empty when none
  int code_page_line = 0;
  std::string include_file;  // the section's INCLUDE value; empty when none
  int include_line = 0;
  std::vector<const ConfigLine*> lines;
};

// The lines grouped by the section they lie in, as the run finds a section: by the
// first header of its name.
std::vector<SectionLines> group_by_section(const std::vector<ConfigLine>& lines) {
  std::vector<SectionLines> sections(1);
  for (const ConfigLine& line : lines) {
    const std::string text = strip_leading(line.text, ' ');
    if (text.starts_with("[")) {
      SectionLines section;
      const size_t close = text.find(']');
      section.name = upper_case(text.substr(1, close == std::string::npos ? 0 : close - 1));
      sections.push_back(section);
      continue;
    }
    SectionLines& section = sections.back();
    section.lines.push_back(&line);
    std::string rest = text;
    if (upper_case(split_first_word(rest)) == "CODEPAGE" && section.code_page_line == 0 &&
        text.find('%') == std::string::npos) {
      section.code_page = upper_case(trim_both(strip_leading(rest, ' '), ' '));
      section.code_page_line = line.number;
    }
    rest = text;
    if (upper_case(split_first_word(rest)) == "INCLUDE" && section.include_line == 0 &&
        text.find('%') == std::string::npos) {
      section.include_file = strip_leading(rest, ' ');
      section.include_line = line.number;
    }
  }
  return sections;
}

bool has_multibyte_character(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Each character of a UTF-8 line that the code page has not; `where` names the line
// when it is no line of the configuration.
void check_characters(CheckFindings& findings, int line_number, std::string_view text,
                      const std::string& code_page, const std::string& where) {
  while (!text.empty()) {
    const size_t length = utf8_character_length(text);
    const std::string_view character = text.substr(0, length);
    if (length > 1 && convert_text("UTF-8", code_page, character).text == "?") {
      findings.warning(line_number, where + "\"" + std::string(character) + "\" is not in " +
                                        code_page + ": the run stores \"?\" for it");
    }
    text.remove_prefix(length);
  }
}

// One line's findings: UTF-8 without CHARSET, no UTF-8 with it, characters the code
// page has not (in message sections).
void check_line(CheckFindings& findings, int line_number, std::string_view text, bool converts,
                const std::string& code_page, const std::string& where) {
  if (!has_multibyte_character(text)) return;
  const bool utf8 = valid_utf8(text);
  if (!converts) {
    if (utf8) {
      findings.warning(line_number, where +
                                        "the line holds UTF-8 characters, stored as their "
                                        "bytes: set CHARSET UTF-8 to convert");
    }
  } else if (!utf8) {
    findings.warning(line_number,
                     where + "the line is not valid UTF-8: the run stores its bytes unconverted");
  } else if (!code_page.empty()) {
    check_characters(findings, line_number, text, code_page, where);
  }
}

// The include file's lines, reported at the INCLUDE line; a file that cannot be read is
// reported by the message checks.
void check_include_lines(CheckFindings& findings, const SectionLines& section, bool converts,
                         const std::string& code_page) {
  if (include_file_problem(section.include_file, true)) return;
  TextFile file;
  if (file.open(section.include_file) != 0) return;
  for (int number = 1; !file.at_end(); ++number) {
    uint16_t status = 0;
    const std::string line = file.read_line(status, converts ? 4 * 255 : 255);
    if (status != 0) break;
    check_line(findings, section.include_line, line, converts, code_page,
               "INCLUDE " + section.include_file + " line " + std::to_string(number) + ": ");
  }
  (void)file.close();
}

}  // namespace

size_t stored_length(std::string_view value, std::string_view code_page) {
  return code_page.empty() ? value.size() : utf8_to_code_page(code_page, value).size();
}

void check_charset(CheckContext& context) {
  CheckFindings& findings = context.findings;
  const GeneralSettings& settings = context.settings;
  const bool converts = settings.converts_utf8();
  const std::vector<SectionLines> sections = group_by_section(context.lines);
  std::string general_code_page = upper_case(settings.code_page);
  if (general_code_page.empty()) general_code_page = std::string(kDefaultCodePage);
  const std::string chrs_set = chrs_charset(settings.chrs);
  std::map<std::string, bool> seen;  // the first section of each name is the one read
  for (const SectionLines& section : sections) {
    if (section.name.empty() || seen[section.name]) continue;
    seen[section.name] = true;
    const bool is_general = section.name == "GENERAL";
    const bool is_message = section.name.starts_with("MESSAGE-");
    if (!is_general && !is_message) continue;
    std::string code_page = general_code_page;
    if (!section.code_page.empty()) {
      code_page = section.code_page;
      if (!charset_known(code_page)) {
        findings.error(section.code_page_line,
                       "CODEPAGE " + code_page + " is no character set this system can convert" +
                           (converts && is_message
                                ? ": a run prints " + quoted_line(unknown_code_page_line(code_page))
                                : std::string()));
        continue;
      }
    }
    // A section without CODEPAGE takes the one of [General], checked there.
    const int code_page_line = section.code_page_line != 0 ? section.code_page_line
                               : is_general                ? context.general_line
                                                           : 0;
    if (converts && code_page_line != 0 && !settings.chrs.empty() &&
        upper_case(chrs_set) != code_page &&
        ftn_charset_name(code_page) != ftn_charset_name(chrs_set)) {
      findings.error(code_page_line, "CHRS " + settings.chrs + " names another set than CODEPAGE " +
                                         code_page + ": the run writes CHRS " + settings.chrs +
                                         " over " + code_page + " text");
    }
    if (is_general && !charset_known(code_page)) continue;
    const std::string characters_of = is_message ? code_page : std::string();
    for (const ConfigLine* line : section.lines) {
      if (line->text.find('%') != std::string::npos) continue;
      check_line(findings, line->number, line->text, converts, characters_of, "");
    }
    if (is_message && !section.include_file.empty()) {
      check_include_lines(findings, section, converts, characters_of);
    }
  }
}

}  // namespace quelp
