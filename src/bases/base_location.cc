// Naming a base by its kind and resolved path.
#include "bases/base_location.h"

#include "jam/jam_files.h"
#include "squish/squish_files.h"
#include "support/platform.h"
#include "support/shared_file.h"

namespace quelp {

namespace {

std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A stem as it is on disk, resolved through the name of its file with the extension.
std::string resolved_stem(std::string_view stem, std::string_view written,
                          std::string_view extension) {
  const std::string file = disk_path(std::string(stem) + std::string(extension),
                                     std::string(written) + std::string(extension));
  return file.substr(0, file.size() - extension.size());
}

}  // namespace

std::string resolved_base_path(std::string_view path, BaseKind kind, std::string_view written) {
  if (written.empty()) written = path;
  switch (kind) {
    case BaseKind::kMsgDir:
      return without_trailing_separator(
          disk_path(std::string(path) + "/", std::string(written) + "/"));
    case BaseKind::kJam:
      // The stem is no file of its own: it resolves through the header file's name.
      return resolved_stem(path, written, kJamHeaderExtension);
    case BaseKind::kSquish:
      return resolved_stem(path, written, kSquishDataExtension);
  }
  return std::string(path);
}

std::string resolved_base_path(const BaseLocation& base) {
  return resolved_base_path(base.path, base.kind, base.written);
}

std::string base_text(const BaseLocation& base) {
  return std::string(base_kind_name(base.kind, base.is_netmail)) + " " + resolved_base_path(base);
}

std::optional<BaseKind> kind_of_base_at(std::string_view path) {
  if (file_exists(jam_file_name(path, kJamHeaderExtension))) return BaseKind::kJam;
  if (file_exists(squish_file_name(path, kSquishDataExtension))) return BaseKind::kSquish;
  if (!path.empty() && file_exists(std::string(path) + (path.back() == '/' ? "" : "/") + "Nul")) {
    return BaseKind::kMsgDir;
  }
  return std::nullopt;
}

}  // namespace quelp
