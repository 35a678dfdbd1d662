// The configuration check's parts: what they share, and the steps run_check takes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/area_list.h"
#include "config/config_file.h"
#include "config/config_keys.h"
#include "config/general_settings.h"
#include "tools/check/check_findings.h"

namespace quelp {

struct CheckContext {
  std::string path;  // the configuration file as named
  // The file, opened read-only: the run's reading of it and its numbered lines.
  ConfigFile config;
  std::vector<ConfigLine> lines;  // with CHARSET UTF-8 a message section's in UTF-8
  CheckFindings findings;
  GeneralSettings settings;  // as the run reads them
  // The sections checked: NUMMSGS as the run reads it, or as meant when only trailing
  // blanks spoil it (so that the sections are checked all the same).
  int message_count = 0;
  bool general_complete = false;
  int general_line = 0;    // the [General] header, 0 when there is none
  int count_line = 0;      // the NUMMSGS line (or the [General] header)
  int area_list_line = 0;  // the TMBBS line (or the [General] header)
  AreaList areas;          // the area list as the run reads it
  bool area_list_failed = false;
  std::set<std::string> byte_order_marks_noted;  // include files already noted
};

// What a note of a file beginning with a byte order mark says after the file's name.
inline constexpr char kByteOrderMarkNote[] =
    " begins with a UTF-8 byte order mark, which the run skips";

// The line number of a line index; 0 for an index behind the last line.
int line_number_of(const CheckContext& context, size_t index);

// The file as a whole: its writability and stamp, a byte order mark, over-long lines,
// section headers.
void check_file(CheckContext& context);
// The key lines of one section (start and end as line indexes): unknown keys, keys
// given twice, key lines the run skips or never reaches, values ending in blanks, text
// lines wider than the run keeps. code_page names the set typed UTF-8 text is stored in
// (empty: stored as typed). Gives the line number of each known key's line that the run
// reads.
std::map<std::string, int> check_section_keys(CheckContext& context, size_t start, size_t end,
                                              SectionKind kind, std::string_view code_page = {});
// The bytes a typed value takes when stored: converted into code_page from UTF-8 as the
// run converts it, or as typed when code_page is empty.
size_t stored_length(std::string_view value, std::string_view code_page);
// [General]: the three keys and NUMMSGS.
void check_general(CheckContext& context);
// [MESSAGE-1] up to NUMMSGS, and sections beyond it.
void check_messages(CheckContext& context);
// Character sets: UTF-8 text and CHARSET, characters a code page has not, CODEPAGE names
// the system cannot convert, and CHRS against CODEPAGE.
void check_charset(CheckContext& context);

}  // namespace quelp
