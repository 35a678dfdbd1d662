// DOS-style paths on Linux: the resolution of a path ignoring case, remembered for the
// rest of the run, and the path as it is on disk for showing to the sysop.
#pragma once

#include <string>
#include <string_view>

namespace quelp {

// Resolves a DOS- or POSIX-style path for Linux: "\" and "/" both separate, each
// component that does not exist as written is matched ignoring ASCII case against the
// entries of its directory, and a last component "Nul" stands for the directory itself.
// The directories a path passes through are remembered for the rest of the run (by the
// text as given), so each is looked up once; an operation that finds a remembered
// directory gone resolves the path again. Names that were not found are not remembered.
std::string native_path(std::string_view dos_path);
// Forgets every remembered directory.
void platform_forget_resolved_directories();
// The path as it is on disk, for showing to the sysop: the longest prefix that exists
// in the case found on disk (resolved as native_path resolves it), the rest as given,
// every separator "/" and a trailing one kept. Unlike native_path, a last component
// "Nul" is shown as the name it is, not as the directory it stands for. Relative stays
// relative.
std::string disk_path(std::string_view dos_path);
// The same, with the levels that do not exist taken from `written`, the same text in the
// case it was written in (the area list is read upper-cased); disk_path(dos_path) when
// the two have not the same levels.
std::string disk_path(std::string_view dos_path, std::string_view written);

}  // namespace quelp
