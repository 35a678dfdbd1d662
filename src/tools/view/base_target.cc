// Resolving and opening the base a listing looks into.
#include "tools/view/base_target.h"

#include "bases/base_location.h"
#include "bases/make_base.h"
#include "config/area_list.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "support/text_format.h"

namespace quelp {

namespace {

// A path to a base kept in files (its stem, or the file that names it, in any case) or to
// a *.MSG directory.
bool resolve_path(std::string path, BaseTarget& target) {
  std::string_view stem;
  if (kind_named_by_file(path, &stem)) path.resize(stem.size());
  const std::optional<BaseKind> kind = kind_of_base_at(path);
  if (!kind) return false;
  target.kind = *kind;
  target.path = path;
  target.description = base_text(BaseLocation{*kind, false, path, {}});
  return true;
}

}  // namespace

bool names_a_path(std::string_view word) {
  return word.find_first_of("/\\") != std::string::npos || kind_named_by_file(word).has_value();
}

TagLookup look_up_area_tag(const ToolOptions& options, BaseTarget& target) {
  auto no_configuration = [](uint16_t code, std::string text) {
    return TagLookup{TagFound::kNoConfiguration, TargetFailure{code, std::move(text)}};
  };
  // The tools only read the configuration: opened for reading, a read-only file serves.
  ConfigFile config;
  if (const std::optional<ConfigFailure> unread =
          config.open(options.config_path, kOpenReadDenyNone)) {
    const uint16_t code = unread->io.code;
    if (!unread->opening) {
      return no_configuration(
          code, "cannot read configuration file " + options.config_path + ": " + error_text(code));
    }
    if (!options.config_named) return TagLookup{TagFound::kNoConfiguration, std::nullopt};
    return no_configuration(code, "cannot open configuration file " + options.config_path);
  }
  GeneralSettings settings;
  if (!read_general_settings(config, settings)) {
    return no_configuration(0, "there is an error in the [General] part of " + options.config_path);
  }
  target.code_page = settings.code_page;
  // The area is resolved by the run's own preparation, so a listing looks where a run
  // posts: NETMAIL below the host directory, an echo tag through the area list.
  const std::string tag = upper_case(options.target);
  MessageDefinition definition;
  definition.area = tag;
  AreaList areas;
  OutgoingMessage message;
  if (std::optional<IoFailure> failure =
          prepare_outgoing_message(settings, definition, areas, message)) {
    return no_configuration(failure->code, "cannot read the area list " +
                                               disk_path(settings.area_list_file) + ": " +
                                               error_text(failure->code));
  }
  if (message.area_missing) return TagLookup{TagFound::kNotFound, std::nullopt};
  target.kind = message.kind;
  target.is_netmail = message.is_netmail;
  target.area = tag;
  target.path = message.base_path;
  target.new_path = message.base_path_as_written;
  target.description = "area " + tag + " (" + base_text(base_location(message)) + ")";
  return TagLookup{TagFound::kFound, std::nullopt};
}

std::optional<TargetFailure> resolve_base_target(const ToolOptions& options, BaseTarget& target) {
  const std::string& word = options.target;
  if (word.empty()) return TargetFailure{0, "no area or base given"};
  const bool looks_like_path = names_a_path(word);
  if (!looks_like_path) {
    TagLookup lookup = look_up_area_tag(options, target);
    if (lookup.found == TagFound::kFound) return std::nullopt;
    if (lookup.failure) return lookup.failure;
  }
  const std::string code_page = target.code_page;
  if (resolve_path(word, target)) {
    target.code_page = code_page;
    return std::nullopt;
  }
  return TargetFailure{0, looks_like_path
                              ? "no *.MSG directory, JAM or Squish base at " + disk_path(word)
                              : "no area " + word + " in the area list, and no base at that path"};
}

OpenedTarget open_target_base(const BaseTarget& target) {
  OpenedTarget opened;
  opened.base = make_base(target.kind, target.path, BaseAccess::kReadOnly);
  // Opening would create nothing, but a missing base is named as such.
  if (!opened.base->base_exists()) {
    opened.base.reset();
    opened.failure = TargetFailure{
        0, "no base at " + resolved_base_path(target.path, target.kind, target.new_path) + " (" +
               target.description + ")"};
    return opened;
  }
  const uint16_t code = opened.base->open_base();
  if (code != 0) {
    opened.base.reset();
    opened.failure =
        TargetFailure{code, "cannot open " + target.description + ": " + error_text(code)};
  }
  return opened;
}

}  // namespace quelp
