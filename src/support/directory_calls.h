// Directories by DOS path: the search with a DOS wildcard pattern, making a directory,
// syncing one, and the current directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelp {

// DOS directory-entry attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// Directory search with a DOS wildcard pattern ("*", "?", ignoring ASCII case) in the
// last component. Regular files are ordinary (read-only when not writable), other
// non-directories are system files, directories are found only when the mask asks for
// them, system files only when it asks for them. Nothing is hidden on Linux.
struct FoundEntry {
  std::string name;  // the entry's name as stored on disk
  uint8_t attributes = 0;
  int64_t size = 0;
  uint32_t packed_time = 0;
};
std::vector<FoundEntry> platform_find(std::string_view dos_pattern, uint8_t attribute_mask);
// platform_find with "*" and "?" in the last component taken as ordinary characters: the
// one entry the path names as written, when it exists and the mask asks for its kind. A
// file to be opened by that name: the device NUL is not found.
std::vector<FoundEntry> platform_find_as_written(std::string_view dos_path, uint8_t attribute_mask);
// The same search for callers that need the names only: the entries carry their names
// and their kind (directory, system file or ordinary file) but no read-only bit, size or
// time, come in the directory's order, and an entry is stat'ed only when the directory
// does not tell its kind.
std::vector<FoundEntry> platform_find_names(std::string_view dos_pattern, uint8_t attribute_mask);

uint16_t platform_make_directory(std::string_view dos_path);
// Syncs the directory holding the given file (after a rename made it visible).
uint16_t platform_sync_directory_of(std::string_view dos_path);
std::string platform_current_directory();

}  // namespace quelp
