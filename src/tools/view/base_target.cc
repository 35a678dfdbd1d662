// Resolving and opening the base a listing looks into.
#include "tools/view/base_target.h"

#include "config/area_list.h"
#include "config/config_file.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "config/outgoing_message.h"
#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "run/base_readiness.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr std::string_view kJamHeaderSuffix = ".JHR";

// A path to a JAM base (its stem, or its header file in any case) or a *.MSG directory.
bool resolve_path(std::string path, BaseTarget& target) {
  if (ends_with_jhr(path)) path.resize(path.size() - kJamHeaderSuffix.size());
  if (file_exists(path + ".jhr")) {
    target.is_jam = true;
    target.path = path;
    target.description = "JAM base " + resolved_base_path(path, true);
    return true;
  }
  if (!path.empty() && file_exists(path + (path.back() == '/' ? "" : "/") + "Nul")) {
    target.is_jam = false;
    target.path = path;
    target.description = "*.msg directory " + resolved_base_path(path, false);
    return true;
  }
  return false;
}

}  // namespace

bool ends_with_jhr(std::string_view path) {
  return path.size() > kJamHeaderSuffix.size() &&
         upper_case(path.substr(path.size() - kJamHeaderSuffix.size())) == kJamHeaderSuffix;
}

bool names_a_path(std::string_view word) {
  return word.find_first_of("/\\") != std::string::npos || ends_with_jhr(word);
}

TagLookup look_up_area_tag(const ToolOptions& options, BaseTarget& target, std::string& error) {
  // The tools only read the configuration: opened for reading, a read-only file serves.
  ConfigFile config;
  if (const std::optional<ConfigFailure> unread =
          config.open(options.config_path, kOpenReadDenyNone)) {
    if (!unread->opening) {
      error = "cannot read configuration file " + options.config_path + ": " +
              error_text(unread->io.code);
    } else if (options.config_named) {
      error = "cannot open configuration file " + options.config_path;
    }
    return TagLookup::kNoConfiguration;
  }
  GeneralSettings settings;
  if (!read_general_settings(config, settings)) {
    error = "there is an error in the [General] part of " + options.config_path;
    return TagLookup::kNoConfiguration;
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
    error = "cannot read the area list " + disk_path(settings.area_list_file) + ": " +
            error_text(failure->code);
    return TagLookup::kNoConfiguration;
  }
  if (message.area_missing) return TagLookup::kNotFound;
  target.is_jam = message.is_jam;
  target.is_netmail = message.is_netmail;
  target.area = tag;
  target.path = message.base_path;
  target.new_path = message.base_path_as_written;
  target.description = "area " + tag + " (" + base_text(message) + ")";
  return TagLookup::kFound;
}

bool resolve_base_target(const ToolOptions& options, BaseTarget& target, std::string& error) {
  const std::string& word = options.target;
  if (word.empty()) {
    error = "no area or base given";
    return false;
  }
  const bool looks_like_path = names_a_path(word);
  if (!looks_like_path) {
    switch (look_up_area_tag(options, target, error)) {
      case TagLookup::kFound:
        return true;
      case TagLookup::kNoConfiguration:
        if (!error.empty()) return false;
        break;
      case TagLookup::kNotFound:
        break;
    }
  }
  const std::string code_page = target.code_page;
  if (resolve_path(word, target)) {
    target.code_page = code_page;
    return true;
  }
  error = looks_like_path ? "no *.MSG directory or JAM base at " + disk_path(word)
                          : "no area " + word + " in the area list, and no base at that path";
  return false;
}

std::unique_ptr<MessageBase> open_target_base(const BaseTarget& target, std::string& error) {
  std::unique_ptr<MessageBase> base;
  if (target.is_jam) {
    auto jam = std::make_unique<JamBase>();
    jam->set_read_only(true);
    base = std::move(jam);
  } else {
    auto dir = std::make_unique<MsgDirBase>();
    dir->set_read_only(true);
    base = std::move(dir);
  }
  base->set_base_path(target.path);
  // Opening would create nothing, but a missing base is named as such.
  if (!base->base_exists()) {
    error = "no base at " + resolved_base_path(target.path, target.is_jam, target.new_path) + " (" +
            target.description + ")";
    return nullptr;
  }
  const uint16_t code = base->open_base();
  if (code != 0) {
    error = "cannot open " + target.description + ": " + error_text(code);
    return nullptr;
  }
  return base;
}

}  // namespace quelp
