// --create: making an empty base where none is, for an area of the area list or at a path.
#include "tools/create/base_create.h"

#include <array>
#include <string_view>

#include "jam/jam_base.h"
#include "jam/jam_files.h"
#include "run/base_readiness.h"
#include "tools/view/base_target.h"
#include "run/command_line.h"
#include "tools/tools.h"
#include "support/platform.h"
#include "support/shared_file.h"
#include "support/text_format.h"

namespace quelp {

namespace {

constexpr std::array<std::string_view, 4> kJamExtensions = {
    kJamHeaderExtension, kJamTextExtension, kJamIndexExtension, kJamLastReadExtension};
constexpr uint8_t kAnyEntry =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && is_separator(path.back())) path.pop_back();
  return path;
}

// The directory holding the entry a path names ("." for a bare name).
std::string holding_directory(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator == 0 ? 1 : separator);
}

bool directory_exists(std::string path) {
  if (!is_separator(path.back())) path += '/';
  return file_exists(path + "Nul");
}

bool entry_exists(const std::string& path) {
  return !platform_find_as_written(path, kAnyEntry).empty();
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

NewBaseObstacle new_base_obstacle(bool is_jam, const std::string& path) {
  NewBaseObstacle obstacle;
  const std::string entry = is_jam ? path : without_trailing_separators(path);
  if (is_jam) {
    for (std::string_view extension : kJamExtensions) {
      const std::string name = jam_file_name(path, extension);
      if (entry_exists(name)) obstacle.existing.push_back(native_path(name));
    }
  } else if (entry_exists(entry)) {
    obstacle.existing.push_back(without_trailing_separators(native_path(entry)));
  }
  const std::string holder = holding_directory(entry);
  if (obstacle.existing.empty() && !directory_exists(holder)) {
    obstacle.missing_directory = without_trailing_separators(native_path(holder));
  }
  return obstacle;
}

uint16_t make_new_base(bool is_jam, const std::string& path) {
  if (!is_jam) return platform_make_directory(without_trailing_separators(path));
  JamBase base;
  base.set_base_path(path);
  return base.create_base(0, 0);
}

std::string create_hint(const OutgoingMessage& message, const std::string& config_path) {
  if (message.area_missing || message.area.empty()) return "";
  const NewBaseObstacle obstacle = new_base_obstacle(message.is_jam, message.base_path_as_written);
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
  bool is_jam = false;
  bool is_netmail = false;
  std::string path;
  std::string area;
  if (word.empty()) return fail("--create needs an area tag or a path", 2);
  if (!names_a_path(word)) {
    BaseTarget target;
    std::string error;
    switch (look_up_area_tag(options, target, error)) {
      case TagLookup::kFound:
        break;
      case TagLookup::kNotFound:
        return fail("no area " + upper_case(word) +
                        " in the area list (a path to a new base ends in .jhr for a JAM base, "
                        "or in / for a *.msg directory)",
                    1);
      case TagLookup::kNoConfiguration:
        return fail(error.empty() ? "cannot open configuration file " + options.config_path +
                                        " to look up area " + upper_case(word)
                                  : error,
                    1);
    }
    is_jam = target.is_jam;
    is_netmail = target.is_netmail;
    path = target.new_path;
    area = target.area;
  } else if (ends_with_jhr(word)) {
    is_jam = true;
    path = word.substr(0, word.size() - kJamHeaderExtension.size());
  } else if (is_separator(word.back())) {
    path = word;
  } else {
    return fail("which kind of base is " + word + " to be? End the path in .jhr for a JAM base (" +
                    word + ".jhr), or in / for a *.msg directory (" + word + "/)",
                2);
  }
  const std::string kind = base_kind_text(is_jam, is_netmail);
  if (is_jam && path.size() > kJamBasePathLength) {
    return fail("not made: the JAM base path " + path + " is longer than the " +
                    std::to_string(kJamBasePathLength) + " characters a JAM base keeps",
                1);
  }
  const NewBaseObstacle obstacle = new_base_obstacle(is_jam, path);
  if (!obstacle.existing.empty()) {
    std::string what;
    if (!is_jam) {
      what = kind + " " + resolved_base_path(path, is_jam) + " exists already";
    } else {
      // Which of the four files are there, their extensions as on disk.
      what = "the JAM base " + resolved_base_path(path, is_jam) + " has files already (";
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
  const uint16_t code = make_new_base(is_jam, path);
  if (code != 0) {
    return fail(
        "cannot make " + kind + " " + resolved_base_path(path, is_jam) + ": " + error_text(code),
        1);
  }
  output_line("created " + kind + " " + resolved_base_path(path, is_jam) +
              (is_jam ? " (.jhr .jdt .jdx .jlr)" : "") + (area.empty() ? "" : " for area " + area));
  return 0;
}

}  // namespace quelp
