// Listing the areas of the area source.
#include "tools/areas/area_listing.h"

#include <algorithm>
#include <optional>

#if QUELP_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

#include "bases/base_location.h"
#include "bases/base_readiness.h"
#include "config/areas/area_source_choice.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "run/fatal.h"
#include "support/dos_words.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "tools/tool_entries.h"
#include "tools/view/view_format.h"

namespace quelp {

namespace {

// Returns the code it was given, so that run_areas can report and leave in one statement.
int fail(const std::string& text, int code) {
  error_output_line("quelp: " + text);
  return code;
}

}  // namespace

// The checks go from what the source says to what is on disk: a pass-through area, then any other
// refusal, and only then a look at the base itself.
AreaListing area_listing(const AreaEntry& area) {
  AreaListing listing;
  listing.tag = area.tag;
  listing.netmail = area.is_netmail;
  listing.address = area.address;
  listing.defined_at = place_text(area.defined_at);
  // Returns before a location is built, which leaves path empty and postable false.
  if (area.refusal == AreaRefusal::kPassthrough) {
    listing.kind = "pass-through";
    listing.state = "no base: never posted to";
    return listing;
  }
  const BaseLocation location{area.kind, area.is_netmail, area.path, area.path_as_written};
  listing.kind = std::string(base_kind_name(area.kind, area.is_netmail));
  listing.path = resolved_base_path(location);
  // The path is already filled in, so a refused area still shows where it points, but its base is
  // not looked at.
  if (area.refusal != AreaRefusal::kNone) {
    listing.state = std::string(area_refusal_text(area.refusal)) + ": never posted to";
    return listing;
  }
  const BaseReadiness base = look_at_base(location);
  listing.postable = !base.problem;
  if (base.problem) {
    listing.state = base.problem->words;
    // The hint is added only when there is no base yet; for one that exists, the problem's own
    // words stand alone.
    if (!base.exists) listing.state += " (quelp --create " + area.tag + " makes it)";
  } else {
    listing.state = "exists, writable";
  }
  return listing;
}

// Goes over the areas twice: the first pass finds the widest cell of each column, the second
// writes the lines padded to those widths.
std::vector<std::string> area_listing_lines(const AreaSource& source,
                                            const std::vector<AreaListing>& areas) {
  std::vector<std::string> lines;
  lines.push_back("Areas of " + std::string(source.format_name()) + " " + disk_path(source.file()) +
                  ": " + std::to_string(areas.size()) + (areas.size() == 1 ? " area" : " areas"));
  // Columns: tag, kind, path, own address, where defined; then what is there.
  auto cells = [](const AreaListing& area) {
    // The "-" keeps an empty column visible. The number of cells must agree with the size of
    // widths below, which is indexed by cell.
    return std::vector<std::string>{area.tag, area.kind, area.path.empty() ? "-" : area.path,
                                    area.address.empty() ? "-" : area.address, area.defined_at};
  };
  std::vector<size_t> widths(5, 0);
  for (const AreaListing& area : areas) {
    const std::vector<std::string> row = cells(area);
    // Widths are counted in bytes, so a character of several bytes takes more room here than it
    // does on the screen.
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const AreaListing& area : areas) {
    const std::vector<std::string> row = cells(area);
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The widest cell gets two blanks and the others more: with a width of 9, a cell of 4 is
      // followed by 7.
      line.append(widths[i] - row[i].size() + 2, ' ');
    }
    // Comes last and unpadded, so a long reason does not push other columns apart.
    line += area.state;
    lines.push_back(line);
  }
  return lines;
}

#if QUELP_HAVE_JSON
// The ordered type writes the keys in the order they are set here. An empty path or address stays
// "" instead of the "-" of the text lines.
std::string area_listing_json(const AreaSource& source, const std::vector<AreaListing>& areas) {
  nlohmann::ordered_json document;
  document["format"] = std::string(source.format_name());
  document["file"] = disk_path(source.file());
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const AreaListing& area : areas) {
    nlohmann::ordered_json object;
    object["tag"] = area.tag;
    object["kind"] = area.kind;
    object["path"] = area.path;
    object["netmail"] = area.netmail;
    object["postable"] = area.postable;
    object["state"] = area.state;
    object["address"] = area.address;
    object["defined_at"] = area.defined_at;
    list.push_back(std::move(object));
  }
  document["areas"] = std::move(list);
  // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
  // default handler would throw.
  return with_controls_escaped(
      document.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
#else
std::string area_listing_json(const AreaSource&, const std::vector<AreaListing>&) {
  return "";
}
#endif

// Gives 2 when --json cannot be served, 1 when the configuration or the area source fails, and 0
// otherwise. Each step needs the one before: the settings come from the open file, and the source
// from the settings.
int run_areas(const ToolOptions& options) {
  if (options.json && !json_available()) {
    return fail("--json is not available: this quelp was built without nlohmann-json", 2);
  }
  ConfigFile config;
  if (const std::optional<ConfigFailure> unread =
          config.open(options.config_path, kOpenReadDenyNone)) {
    return fail(options.config_path + ": cannot be read (" + dos_code_words(unread->io.code) + ")",
                1);
  }
  GeneralSettings settings;
  if (!read_general_settings(config, settings)) {
    return fail("there is an error in the [General] part of " + options.config_path, 1);
  }
  AreaSourceMade made = make_area_source(settings, options.config_path);
  // The fault is checked before made.source is dereferenced. The reference taken next points into
  // made, which therefore has to live as long as source is used.
  if (made.fault) return fail(fatal_line(fault_failure(*made.fault)), 1);
  AreaSource& source = *made.source;
  if (const std::optional<AreaSourceFault> fault = source.load()) {
    return fail("a run stops with \"" + fatal_line(fault_failure(*fault)) + "\"", 1);
  }
  std::vector<AreaListing> areas;
  for (const AreaEntry& area : source.areas()) areas.push_back(area_listing(area));
  // The netmail directory of the host is an area of its own only for the host's list.
  if (settings.areas.empty()) areas.push_back(area_listing(*source.netmail_area()));
  if (options.json) {
    output_line(area_listing_json(source, areas));
  } else {
    for (const std::string& line : area_listing_lines(source, areas)) output_line(line);
  }
  // Areas that cannot be posted to do not change the result; they only show in their state.
  return 0;
}

}  // namespace quelp
