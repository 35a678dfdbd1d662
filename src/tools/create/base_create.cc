// --create: making an empty base where none is, for an area of the area list or at a path.
#include "tools/create/base_create.h"

#include "bases/base_creation.h"
#include "bases/base_location.h"
#include "jam/jam_base.h"
#include "jam/jam_files.h"
#include "run/command_line.h"
#include "support/platform.h"
#include "support/text_format.h"
#include "tools/tools.h"
#include "tools/view/base_target.h"

namespace quelp {

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// A word as the shell reads it back.
std::string shell_word(const std::string& word) {
  if (word.find_first_of(" \t'\"\\$`*?[]()&;|<>#~") == std::string::npos) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int fail(const std::string& text, int code) {
  error_output_line("quelp: " + text);
  return code;
}

}  // namespace

std::string create_hint(const OutgoingMessage& message, const std::string& config_path) {
  if (message.area_missing || message.area.empty()) return "";
  const NewBaseObstacle obstacle = new_base_obstacle(message.kind, message.base_path_as_written);
  if (!obstacle.existing.empty()) return "";
  std::string command = "quelp ";
  if (config_path != kDefaultConfigPath) command += shell_word(config_path) + " ";
  command += "--create " + shell_word(message.area) + " makes it";
  if (!obstacle.missing_directory.empty()) {
    command += " once " + obstacle.missing_directory + " exists";
  }
  return command;
}

int run_create(const ToolOptions& options) {
  const std::string& word = options.target;
  BaseKind kind = BaseKind::kMsgDir;
  bool is_netmail = false;
  std::string path;
  std::string area;
  if (word.empty()) return fail("--create needs an area tag or a path", 2);
  if (!names_a_path(word)) {
    BaseTarget target;
    const TagLookup lookup = look_up_area_tag(options, target);
    switch (lookup.found) {
      case TagFound::kFound:
        break;
      case TagFound::kNotFound:
        return fail("no area " + upper_case(word) +
                        " in the area list (a path to a new base ends in .jhr for a JAM base, "
                        "in .sqd for a Squish base, "
                        "or in / for a *.msg directory)",
                    1);
      case TagFound::kNoConfiguration:
        return fail(lookup.failure ? lookup.failure->text
                                   : "cannot open configuration file " + options.config_path +
                                         " to look up area " + upper_case(word),
                    1);
    }
    kind = target.kind;
    is_netmail = target.is_netmail;
    path = target.new_path;
    area = target.area;
  } else if (const std::optional<BaseKind> named = kind_of_base_file(word)) {
    kind = *named;
    path = word.substr(0, word.size() - kBaseFileEndingLength);
  } else if (is_separator(word.back())) {
    path = word;
  } else {
    return fail("which kind of base is " + word + " to be? End the path in .jhr for a JAM base (" +
                    word + ".jhr), in .sqd for a Squish base (" + word +
                    ".sqd), or in / for a *.msg directory (" + word + "/)",
                2);
  }
  const std::string kind_name(base_kind_name(kind, is_netmail));
  const std::string resolved = resolved_base_path(path, kind);
  if (kind == BaseKind::kJam && path.size() > kJamBasePathLength) {
    return fail("not made: the JAM base path " + path + " is longer than the " +
                    std::to_string(kJamBasePathLength) + " characters a JAM base keeps",
                1);
  }
  const NewBaseObstacle obstacle = new_base_obstacle(kind, path);
  if (!obstacle.existing.empty()) {
    std::string what;
    if (kind == BaseKind::kMsgDir) {
      what = kind_name + " " + resolved + " exists already";
    } else {
      // Which of the base's files are there, their extensions as on disk.
      what = "the " + kind_name + " " + resolved + " has files already (";
      for (size_t i = 0; i < obstacle.existing.size(); ++i) {
        const std::string& name = obstacle.existing[i];
        // Appended piece by piece, clear of GCC 12's false -Wrestrict at -O3.
        if (i > 0) what += ' ';
        what += name.substr(name.size() - kJamHeaderExtension.size());
      }
      what += ")";
    }
    return fail("not made: " + what + "; an existing base is never touched", 1);
  }
  if (!obstacle.missing_directory.empty()) {
    return fail("not made: the directory " + obstacle.missing_directory +
                    " does not exist (make it first: mkdir -p " +
                    shell_word(obstacle.missing_directory) + ")",
                1);
  }
  const uint16_t code = make_new_base(kind, path);
  if (code != 0) {
    return fail("cannot make " + kind_name + " " + resolved + ": " + error_text(code), 1);
  }
  // Resolved afresh: the new base's own names are on disk now.
  output_line("created " + kind_name + " " + resolved_base_path(path, kind) +
              new_base_files_text(kind) + (area.empty() ? "" : " for area " + area));
  return 0;
}

}  // namespace quelp
