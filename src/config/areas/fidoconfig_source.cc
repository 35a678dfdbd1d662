// Reading the area lines of a fidoconfig file.
#include "config/areas/fidoconfig_source.h"

#include <vector>

#include "config/areas/fidoconfig_lines.h"
#include "config/areas/source_words.h"
#include "config/simple_address.h"
#include "support/environment.h"
#include "support/platform.h"
#include "support/text_format.h"

namespace quelp {

namespace {

enum class AreaKeyword { kNone, kEcho, kLocal, kNetmail, kBad, kDupe, kEchoDefaults };

AreaKeyword area_keyword(std::string_view word) {
  const std::string keyword = upper_case(word);
  if (keyword == "ECHOAREA") return AreaKeyword::kEcho;
  if (keyword == "LOCALAREA") return AreaKeyword::kLocal;
  if (keyword == "NETMAILAREA") return AreaKeyword::kNetmail;
  if (keyword == "BADAREA") return AreaKeyword::kBad;
  if (keyword == "DUPEAREA") return AreaKeyword::kDupe;
  if (keyword == "ECHOAREADEFAULTS") return AreaKeyword::kEchoDefaults;
  return AreaKeyword::kNone;
}

// What an area line's options say about its base; the last -b and -a count.
struct AreaOptions {
  std::string base;  // the -b word; empty when none
  std::string address;
  bool passthrough = false;
};

// Reads -b, -a and -pass from the words; every other option is the tosser's business.
// False (with the note) when -b names no kind of base or an option lacks its value.
bool read_options(const std::vector<std::string>& words, size_t first, AreaOptions& options,
                  std::string& problem) {
  for (size_t i = first; i < words.size(); ++i) {
    const std::string option = upper_case(words[i]);
    if (option == "-PASS") {
      options.passthrough = true;
    } else if (option == "-B" || option == "-A") {
      if (i + 1 == words.size()) {
        problem = words[i] + " without a value";
        return false;
      }
      const std::string& value = words[++i];
      if (option == "-A") {
        options.address = value;
        continue;
      }
      const std::string base = upper_case(value);
      if (base != "MSG" && base != "SQUISH" && base != "JAM") {
        problem = "-b " + value + " names no kind of base (msg, squish, jam)";
        return false;
      }
      options.base = base;
    }
  }
  return true;
}

// Without any -b a base is Squish.
BaseKind kind_of(const std::string& base) {
  if (base == "JAM") return BaseKind::kJam;
  if (base == "MSG") return BaseKind::kMsgDir;
  return BaseKind::kSquish;
}

// husky takes a word as the area's path when it holds a "/" (or is "passthrough").
bool is_path_word(std::string_view word) {
  return word.find('/') != std::string_view::npos || same_ignoring_case(word, "passthrough");
}

}  // namespace

std::optional<AreaSourceFault> FidoconfigAreaSource::read(std::vector<AreaEntry>& areas,
                                                          std::vector<AreaSourceNote>& notes) {
  std::vector<FidoconfigLine> lines;
  if (std::optional<AreaSourceFault> fault = read_fidoconfig_lines(file(), lines, notes)) {
    return fault;
  }
  // The defaults of echo, bad and dupe areas: none at all gives Squish; after any
  // EchoAreaDefaults line its options, with Msg when it has no -b.
  bool have_defaults = false;
  std::vector<std::string> defaults;
  for (const FidoconfigLine& line : lines) {
    std::vector<std::string> words = split_words(line.text);
    const AreaKeyword keyword = area_keyword(words.front());
    if (keyword == AreaKeyword::kNone) continue;  // defines no area
    if (keyword == AreaKeyword::kEchoDefaults) {
      have_defaults = true;
      defaults.assign(words.begin() + 1, words.end());
      continue;
    }
    if (words.size() < 3 || !is_path_word(words[2])) {
      notes.push_back(
          {words.front() + " " + (words.size() > 1 ? words[1] + " " : "") + "has no path: no area",
           line.place});
      continue;
    }
    const bool takes_defaults = keyword == AreaKeyword::kEcho || keyword == AreaKeyword::kBad ||
                                keyword == AreaKeyword::kDupe;
    std::vector<std::string> options_words;
    if (takes_defaults) options_words = defaults;
    options_words.insert(options_words.end(), words.begin() + 3, words.end());
    AreaOptions options;
    if (takes_defaults && have_defaults) options.base = "MSG";
    std::string problem;
    if (!read_options(options_words, 0, options, problem)) {
      notes.push_back({words[1] + ": " + problem + ": no area", line.place});
      continue;
    }
    if (!options.address.empty()) {
      FidoAddress address;
      if (!read_full_address(options.address, address)) {
        notes.push_back(
            {words[1] + ": -a " + options.address + " is no address: not used", line.place});
        options.address.clear();
      }
    }
    AreaEntry area;
    area.tag = words[1];
    area.kind = kind_of(options.base);
    const bool passthrough = options.passthrough || same_ignoring_case(words[2], "passthrough");
    area.path = passthrough ? std::string() : words[2];
    area.path_as_written = area.path;
    area.is_netmail = keyword == AreaKeyword::kNetmail;
    if (passthrough) area.refusal = AreaRefusal::kPassthrough;
    if (keyword == AreaKeyword::kBad) area.refusal = AreaRefusal::kBad;
    if (keyword == AreaKeyword::kDupe) area.refusal = AreaRefusal::kDupe;
    area.address = options.address;
    area.defined_at = line.place;
    add_area(areas, std::move(area), notes);
  }
  return std::nullopt;
}

std::string default_fidoconfig_path() {
  if (std::optional<std::string> named = environment_value("FIDOCONFIG")) {
    if (!named->empty()) return *named;
  }
  // husky's default on Linux, that of builds made with CFGDIR=/etc/ftn, and the BSDs'.
  static constexpr const char* kPlaces[] = {"/etc/fido/config", "/etc/ftn/config",
                                            "/usr/local/etc/fido/config"};
  for (const char* place : kPlaces) {
    if (platform_check_access(place, false) == 0) return place;
  }
  return kPlaces[0];
}

}  // namespace quelp
