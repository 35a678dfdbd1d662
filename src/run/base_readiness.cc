// Describing and inspecting a message's base without writing.
#include "run/base_readiness.h"

#include <array>
#include <string_view>

#include "jam/jam_base.h"
#include "jam/jam_files.h"
#include "msgdir/msg_dir_base.h"
#include "run/failure_words.h"
#include "support/platform.h"

namespace quelp {

namespace {

std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

struct JamPart {
  std::string_view extension;
  std::string_view name;  // as the reasons call the file
};

// The files open_base opens, in its order; the last-read file is not needed to post.
constexpr std::array<JamPart, 3> kJamParts = {{{kJamHeaderExtension, "header file"},
                                               {kJamTextExtension, "text file"},
                                               {kJamIndexExtension, "index file"}}};

bool is_regular_file(const std::string& path) {
  for (const FoundEntry& entry : platform_find_as_written(path, kAttrReadOnly | kAttrArchive)) {
    if ((entry.attributes & (kAttrHidden | kAttrSystem | kAttrDirectory)) == 0) return true;
  }
  return false;
}

}  // namespace

std::string jam_files_problem(std::string_view stem, bool for_writing, bool* exists) {
  if (exists != nullptr) *exists = true;
  for (const JamPart& part : kJamParts) {
    const uint16_t code = platform_check_access(jam_file_name(stem, part.extension), for_writing);
    if (code == 0) continue;
    const bool missing = code == kDosFileNotFound || code == kDosPathNotFound;
    if (missing && exists != nullptr) *exists = false;
    if (code == kDosFileNotFound) return std::string(part.name) + " not found";
    if (code == kDosPathNotFound) return "path not found";
    return std::string(part.name) + (for_writing ? " not writable (" : " not readable (") +
           dos_code_words(code) + ")";
  }
  return "";
}

std::string base_kind_text(bool is_jam, bool is_netmail) {
  if (is_netmail) return "netmail directory";
  return is_jam ? "JAM base" : "*.msg directory";
}

std::string base_kind_text(const OutgoingMessage& message) {
  return base_kind_text(message.is_jam, message.is_netmail);
}

std::string resolved_base_path(std::string_view base_path, bool is_jam, std::string_view written) {
  if (written.empty()) written = base_path;
  if (!is_jam) {
    return without_trailing_separator(
        disk_path(std::string(base_path) + "/", std::string(written) + "/"));
  }
  // The stem is no file of its own: it resolves through the header file's name.
  const std::string header = disk_path(jam_file_name(base_path, kJamHeaderExtension),
                                       jam_file_name(written, kJamHeaderExtension));
  return header.substr(0, header.size() - kJamHeaderExtension.size());
}

std::string resolved_base_path(const OutgoingMessage& message) {
  return resolved_base_path(message.base_path, message.is_jam, message.base_path_as_written);
}

std::string base_text(const OutgoingMessage& message) {
  return base_kind_text(message) + " " + resolved_base_path(message);
}

BaseInspection inspect_base(const OutgoingMessage& message, int32_t numbers_before) {
  BaseInspection result;
  if (message.is_jam) {
    result.problem = jam_files_problem(message.base_path, true, &result.exists);
    for (const JamPart& part : kJamParts) {
      if (!result.problem.empty()) break;
      // Opened below: a FIFO or a device there would hold the preview up.
      if (!is_regular_file(jam_file_name(message.base_path, part.extension))) {
        result.problem = std::string(part.name) + " is not a regular file";
      }
    }
    if (result.problem.empty()) {
      // The base's own opening, read-only: it reads and checks the base header as the
      // run's opening does, and fails the same way (a header file too short to hold one).
      JamBase base;
      base.set_base_path(message.base_path);
      base.set_read_only(true);
      const uint16_t code = base.open_base();
      if (code != 0) result.problem = open_failure_words(message, code);
    }
    result.writable = result.problem.empty();
    return result;
  }
  // open_base of the directory base only scans the directory.
  MsgDirBase base;
  base.set_base_path(message.base_path);
  if (base.open_base() != 0) {
    result.problem = open_failure_words(message, kMsgDirMissing);
    return result;
  }
  result.exists = true;
  // The numbers of the messages stored before this one, then this one's: the base's own
  // search, which passes over every name the save would find taken.
  for (int32_t i = 0; i <= numbers_before; ++i) {
    result.next_number = static_cast<int32_t>(base.take_next_free_number());
    if (result.next_number == 0) break;
  }
  const uint16_t code = platform_check_access(message.base_path, true);
  result.writable = code == 0;
  if (!result.writable) {
    result.problem = "directory not writable (" + dos_code_words(code) + ")";
  } else if (result.next_number == 0) {
    result.problem = save_failure_words(message, kMsgDirBaseFull);
  }
  return result;
}

}  // namespace quelp
