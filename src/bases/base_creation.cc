// Making empty bases.
#include "bases/base_creation.h"

#include <array>

#include "jam/jam_base.h"
#include "jam/jam_files.h"
#include "squish/squish_base.h"
#include "squish/squish_files.h"
#include "support/platform.h"
#include "support/shared_file.h"

namespace quelp {

namespace {

constexpr std::array<std::string_view, 4> kJamExtensions = {
    kJamHeaderExtension, kJamTextExtension, kJamIndexExtension, kJamLastReadExtension};
// The last-read file too: whatever of a base is there already, nothing is made beside it.
constexpr std::array<std::string_view, 3> kSquishExtensions = {
    kSquishDataExtension, kSquishIndexExtension, kSquishLastReadExtension};
// With all these attributes in the search, a hidden file or a directory that bears the name counts
// as being there too.
constexpr uint8_t kAnyEntry =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Stops at one character so that the root stays "/" rather than becoming empty; "area//" becomes
// "area".
std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && is_separator(path.back())) path.pop_back();
  return path;
}

// The directory holding the entry a path names ("." for a bare name).
std::string holding_directory(const std::string& path) {
  // "bases/echo" gives "bases". For "/echo" the separator is at 0 and is itself the directory, so
  // one character is kept.
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator == 0 ? 1 : separator);
}

// The path must not be empty, since its last character is read; holding_directory gives at least
// one character. The test is the DOS one: the name Nul is found in any directory that exists.
bool directory_exists(std::string path) {
  if (!is_separator(path.back())) path += '/';
  return file_exists(path + "Nul");
}

bool entry_exists(const std::string& path) {
  return !platform_find_as_written(path, kAnyEntry).empty();
}

}  // namespace

// At most one of the two findings is filled, as the holding directory is only looked at when no
// entry exists. Both empty means that nothing stands in the way.
NewBaseObstacle new_base_obstacle(BaseKind kind, const std::string& path) {
  NewBaseObstacle obstacle;
  std::string entry = path;
  switch (kind) {
    case BaseKind::kMsgDir:
      // The separators must go before the holder is derived: "area/new/" would otherwise name
      // "area/new", the directory to be made, as its own holder instead of "area".
      entry = without_trailing_separators(path);
      if (entry_exists(entry)) {
        obstacle.existing.push_back(without_trailing_separators(native_path(entry)));
      }
      break;
    case BaseKind::kJam:
      for (std::string_view extension : kJamExtensions) {
        const std::string name = jam_file_name(path, extension);
        if (entry_exists(name)) obstacle.existing.push_back(native_path(name));
      }
      break;
    case BaseKind::kSquish:
      for (std::string_view extension : kSquishExtensions) {
        const std::string name = squish_file_name(path, extension);
        if (entry_exists(name)) obstacle.existing.push_back(native_path(name));
      }
      break;
  }
  // For JAM and Squish the bare stem is enough, because an extension does not change the
  // directory.
  const std::string holder = holding_directory(entry);
  if (obstacle.existing.empty() && !directory_exists(holder)) {
    obstacle.missing_directory = without_trailing_separators(native_path(holder));
  }
  return obstacle;
}

uint16_t make_new_base(BaseKind kind, const std::string& path) {
  switch (kind) {
    case BaseKind::kMsgDir:
      return platform_make_directory(without_trailing_separators(path));
    case BaseKind::kJam: {
      JamBase base;
      base.set_base_path(path);
      return base.create_base(0, 0);
    }
    case BaseKind::kSquish: {
      SquishBase base;
      base.set_base_path(path);
      return base.create_base(0, 0);
    }
  }
  // Reached only for a value outside the enum, which makes nothing and must not look like success.
  return kDosAccessDenied;
}

std::string new_base_files_text(BaseKind kind) {
  switch (kind) {
    case BaseKind::kMsgDir:
      return "";
    case BaseKind::kJam:
      return " (.jhr .jdt .jdx .jlr)";
    case BaseKind::kSquish:
      return " (.sqd .sqi)";
  }
  return "";
}

}  // namespace quelp
