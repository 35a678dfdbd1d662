// --check of the AREAS key: the source it names read as the run reads it, with the
// faults and notes at the line of the tosser's file where they are.
#include "config/areas/area_source_choice.h"
#include "run/fatal.h"
#include "support/dos_words.h"
#include "tools/check/config_check.h"

namespace quelp {

void check_areas(CheckContext& context) {
  if (context.settings.areas.empty() || context.general_line == 0) return;
  CheckFindings& findings = context.findings;
  const int line = context.area_list_line;
  if (context.areas.fault) {
    findings.error(line, context.areas.fault->what + "; a run stops with \"" +
                             fatal_line(fault_failure(*context.areas.fault)) + "\"");
    return;
  }
  AreaSource& source = *context.areas.source;
  const std::string named = "AREAS " + std::string(source.format_name()) + " " + source.file();
  if (const std::optional<AreaSourceFault> fault = source.load()) {
    const std::string stops = "a run stops with \"" + fatal_line(fault_failure(*fault)) + "\"";
    if (fault->where.file.empty()) {
      findings.error(line,
                     named + " cannot be read (" + dos_code_words(fault->code) + "); " + stops);
    } else {
      findings.error_in(
          fault->where.file, static_cast<int>(fault->where.line),
          fault->what + (fault->path.empty() ? "" : " " + fault->path) + "; " + stops);
    }
    return;
  }
  for (const AreaSourceNote& note : source.notes()) {
    findings.warning_in(note.where.file, static_cast<int>(note.where.line), note.what);
  }
  if (source.netmail_area() == nullptr) {
    findings.note(line, named +
                            " defines no netmail area: netmail goes into the NETMAIL directory "
                            "below TMPATH");
  }
}

}  // namespace quelp
