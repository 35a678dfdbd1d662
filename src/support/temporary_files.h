// Temporary files and how a finished one gets its name: named temporary files of the
// program's own pattern, unnamed files, claiming a name without ever replacing or
// following an entry there, and removing leftovers of an earlier run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quelp {

// The start of every temporary file name the program makes: the prefix and six letters
// or digits ("quelp-tmp-a1B2c3"); no other program's files are named so.
inline constexpr char kTemporaryPrefix[] = "quelp-tmp-";
// Creates a fresh file in the directory (mkstemp), closes and deletes it, and gives its
// full path; empty on failure, and `refused`, when given, then gets the DOS code of why
// the file could not be made (5 for a directory that may not be written, 80 when every
// name tried was taken), or 0 when it was made but could not be closed or deleted.
std::string platform_unique_name(std::string_view dos_directory, uint16_t* refused = nullptr);
// Asked right before a file is given its name (after the test hook before_link): true
// when the caller knows that no entry holds a name differing from it only in case (it
// keeps the directory's names), so that the name is taken as written instead of being
// searched for ignoring case. Empty, or false: searched for.
using NoCaseVariant = std::function<bool()>;
// Gives a named temporary file (open as fd, written and synced) the name `to`, never
// replacing nor following an entry there (80 when the name is taken): renamed without
// replacing; where the file system cannot, hard-linked and its temporary name removed;
// where it has no hard links either, `to` is created exclusively, the file's contents
// copied into it through the descriptors and synced, and the temporary file removed.
// Afterwards the name is checked to be the file written (same device and inode, a
// regular file, not a link); when it is not, `other_file` is set (the code is 0) and
// the caller must not take the file as stored.
uint16_t platform_store_temporary(int fd, std::string_view from, std::string_view to,
                                  bool* other_file, const NoCaseVariant& no_case_variant = {});
// Deletes the name only while it is the file open as fd (2 otherwise).
uint16_t platform_delete_if_file(std::string_view dos_path, int fd);
// Removes the program's leftover temporary files in the directory (names made by
// platform_unique_name) that are regular files of the running user last modified at
// least age_seconds ago; links, directories and other users' files are left alone. Gives
// how many were removed.
int platform_remove_stale_temporaries(std::string_view dos_directory, int64_t age_seconds);
// The same for the names a listing of the directory found (other names are passed over),
// where the caller has listed it already.
int platform_remove_stale_temporaries(std::string_view dos_directory,
                                      const std::vector<std::string>& names, int64_t age_seconds);
// Whether the name is one platform_unique_name makes.
bool is_temporary_name(std::string_view name);
// Creates an unnamed read/write file in the directory (O_TMPFILE): it has no name until
// platform_link_unnamed gives it one, so nothing of it is left if the program ends
// before. False, and nothing made, when the file system or the system cannot do that
// (or the directory is not there): the caller then uses a named temporary file.
bool platform_create_unnamed(std::string_view dos_directory, int* fd);
// Gives the unnamed file its name; never replaces: 80 when the name is taken (by any
// entry, a symbolic link included, which is not followed).
uint16_t platform_link_unnamed(int fd, std::string_view dos_path,
                               const NoCaseVariant& no_case_variant = {});

}  // namespace quelp
