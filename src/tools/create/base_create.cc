// --create: making an empty base where none is, for an area of the area list or at a path.
#include "tools/create/base_create.h"

#include "bases/base_creation.h"
#include "bases/base_location.h"
#include "run/command_line.h"
#include "support/platform.h"
#include "support/text_format.h"
#include "tools/tool_entries.h"
#include "tools/view/base_target.h"

namespace quelp {

namespace {

// Settles which base is to be made, refuses what cannot be made and words the report, while
// make_new_base does the making. run_create turns the target word into a kind and a path in one of
// three ways: an area tag looked up in the area list, a path with a base file's extension, or a
// path ending in a separator. Length, existing files and missing directory are then tested in that
// order before make_new_base is called. create_hint asks the same new_base_obstacle question for a
// message's base and words the command to type.
bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// A word as the shell reads it back.
std::string shell_word(const std::string& word) {
  if (word.find_first_of(" \t'\"\\$`*?[]()&;|<>#~") == std::string::npos) return word;
  std::string quoted = "'";
  // Single quotes keep everything literal except the quote itself, so each quote closes the text,
  // adds an escaped one and opens it again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Hands the exit code back so that a refusal is one return statement; 2 stands for a target that
// does not say what to make, 1 for the other failures.
int fail(const std::string& text, int code) {
  error_output_line("quelp: " + text);
  return code;
}

// How a typed path tells the kind of base to make: "in .jhr for a JAM base, or in / for
// a *.msg directory"; with `word`, each followed by the path it would be ("(W.jhr)").
std::string path_endings_text(const std::string& word = "") {
  std::string text;
  for (BaseKind kind : all_base_kinds()) {
    const std::string_view extension = base_file_extension(kind);
    // A kind without an extension is covered by the closing words about the *.msg directory.
    if (extension.empty()) continue;
    text += "in ";
    text += extension;
    text += " for ";
    text += base_kind_phrase(kind);
    if (!word.empty()) {
      text += " (";
      text += word;
      text += extension;
      text += ")";
    }
    // The joint follows every entry, the last one too, because the *.msg words come after it in
    // any case.
    text += ", ";
  }
  text += "or in / for a *.msg directory";
  if (!word.empty()) text += " (" + word + "/)";
  return text;
}

}  // namespace

std::string create_hint(const OutgoingMessage& message, const std::string& config_path) {
  if (message.area_missing || message.area.empty()) return "";
  const NewBaseObstacle obstacle = new_base_obstacle(message.kind, message.base_path_as_written);
  // run_create refuses a base with any file already there, so the hint would send the user into a
  // refusal.
  if (!obstacle.existing.empty()) return "";
  std::string command = "quelp ";
  // The default configuration is read without being named. With my.cfg and area FOO the text is
  // "quelp my.cfg --create FOO makes it".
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
  // Refused first, which also lets word.back() further down rely on at least one character.
  if (word.empty()) return fail("--create needs an area tag or a path", 2);
  if (!names_a_path(word)) {
    BaseTarget target;
    const TagLookup lookup = look_up_area_tag(options, target);
    switch (lookup.found) {
      case TagFound::kFound:
        break;
      case TagFound::kNotFound:
        return fail("no area " + upper_case(word) +
                        " in the area list (a path to a new base ends " + path_endings_text() + ")",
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
    // Set for a tag only, so the final report leaves out the area when a path was typed.
    area = target.area;
  } else if (std::string_view stem;
             const std::optional<BaseKind> named = kind_named_by_file(word, &stem)) {
    kind = *named;
    // The path is kept without its extension, since the kind now carries that knowledge.
    path = std::string(stem);
  } else if (is_separator(word.back())) {
    // The kind stays at its starting value, kMsgDir, which the two other branches overwrite.
    path = word;
  } else {
    return fail("which kind of base is " + word + " to be? End the path " + path_endings_text(word),
                2);
  }
  const std::string kind_name(base_kind_name(kind, is_netmail));
  const std::string resolved = resolved_base_path(path, kind);
  const size_t longest_path = longest_base_path(kind);
  // A limit of 0 means that the kind has none. The path is measured as given, not as resolved.
  if (longest_path != 0 && path.size() > longest_path) {
    return fail("not made: the " + kind_name + " path " + path + " is longer than the " +
                    std::to_string(longest_path) + " characters " +
                    std::string(base_kind_phrase(kind)) + " keeps",
                1);
  }
  const NewBaseObstacle obstacle = new_base_obstacle(kind, path);
  if (!obstacle.existing.empty()) {
    std::string what;
    const size_t extension_length = base_file_extension(kind).size();
    if (extension_length == 0) {
      what = kind_name + " " + resolved + " exists already";
    } else {
      // Which of the base's files are there, their extensions as on disk.
      what = "the " + kind_name + " " + resolved + " has files already (";
      for (size_t i = 0; i < obstacle.existing.size(); ++i) {
        const std::string& name = obstacle.existing[i];
        // Appended piece by piece, clear of GCC 12's false -Wrestrict at -O3.
        if (i > 0) what += ' ';
        // Cuts the ending off by length, so its case on disk is kept: FOO.JHR with a length of 4
        // gives ".JHR".
        what += name.substr(name.size() - extension_length);
      }
      what += ")";
    }
    return fail("not made: " + what + "; an existing base is never touched", 1);
  }
  // Directories are not made along the way; the message gives the mkdir command, quoted for the
  // shell.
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
