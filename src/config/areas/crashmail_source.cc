// Reading the area lines of crashmail.prefs.
#include "config/areas/crashmail_source.h"

#include "config/areas/line_file.h"
#include "config/areas/source_words.h"
#include "config/simple_address.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// The template areas that auto-created areas copy: "DEFAULT" and "DEFAULT_<groups>".
bool is_template(std::string_view tag) {
  // Both tests ignore case: "default_fido" is a template, while "DEFAULTS" is an ordinary tag
  // because the underscore is missing.
  const std::string upper = upper_case(tag);
  return upper == "DEFAULT" || upper.starts_with("DEFAULT_");
}

}  // namespace

std::optional<AreaSourceFault> CrashmailAreaSource::read(std::vector<AreaEntry>& areas,
                                                         std::vector<AreaSourceNote>& notes) {
  std::vector<std::string> lines;
  if (std::optional<AreaSourceFault> fault =
          read_numbered_lines(file(), "reading crashmail configuration", lines)) {
    return fault;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourcePlace place{file(), static_cast<uint32_t>(i + 1)};
    const std::string_view text = trim_blanks(lines[i]);
    if (text.empty() || text.front() == ';') continue;
    // With escapes on, a quoted path written with doubled backslashes comes out with single ones.
    const std::vector<std::string> words = split_words(text, true);
    const std::string keyword = upper_case(words.front());
    // Lines with another keyword are passed over without a note, as they define no area.
    if (keyword != "AREA" && keyword != "NETMAIL" && keyword != "LOCALAREA") continue;
    if (words.size() < 3) {
      notes.push_back({keyword + " without a tag and an address: no area", place});
      continue;
    }
    const std::string& tag = words[1];
    if (is_template(tag)) continue;
    AreaEntry area;
    area.tag = tag;
    area.is_netmail = keyword == "NETMAIL";
    area.defined_at = place;
    FidoAddress address;
    // A bad address costs only the address: the entry is still added, with its address left unset.
    if (read_full_address(words[2], address)) {
      area.address = words[2];
    } else {
      notes.push_back({tag + ": " + words[2] + " is no address: not used", place});
    }
    // Both the base word and the path are needed, so a line with JAM but no path has four words
    // and counts as having no base.
    if (words.size() < 5) {
      // No message base: crashmail only passes the area's mail on.
      area.refusal = AreaRefusal::kPassthrough;
    } else {
      const std::string base = upper_case(words[3]);
      if (base != "JAM" && base != "MSG") {
        notes.push_back(
            {tag + ": " + words[3] + " names no kind of base (JAM, MSG): no area", place});
        continue;
      }
      area.kind = base == "JAM" ? BaseKind::kJam : BaseKind::kMsgDir;
      area.path = words[4];
      area.path_as_written = words[4];
    }
    // This stands after the base is worked out, so that for a BAD area without a base kBad
    // replaces kPassthrough. A NETMAIL or LOCALAREA line with that tag is not affected.
    if (keyword == "AREA" && upper_case(tag) == "BAD") area.refusal = AreaRefusal::kBad;
    add_area(areas, std::move(area), notes);
  }
  return std::nullopt;
}

}  // namespace quelp
