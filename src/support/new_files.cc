// Making a new base's files.
#include "support/new_files.h"

#include "support/dos_codes.h"
#include "support/shared_file.h"

namespace quelp {

// Checks every path before touching the disk, then creates, fills and closes the files in list
// order, stopping at the first non-zero code.
uint16_t create_new_files(std::span<const NewFile> files) {
  for (const NewFile& file : files) {
    if (file_exists(file.path)) return kDosFileExists;
  }
  if (files.empty()) return 0;
  const std::string& first = files.front().path;
  const size_t separator = first.find_last_of("\\/");
  // A bare name, or a file directly under the root (separator 0), has no directory to make.
  if (separator != std::string::npos && separator > 0) make_path(first.substr(0, separator + 1));
  uint16_t code = 0;
  size_t made = 0;  // files this call created
  for (const NewFile& wanted : files) {
    DiskFile file;
    bind_file_name(file, wanted.path);
    code = create_new_file(file, 1);
    if (code != 0) break;
    // Counted before the write, so if the third file's write fails, made is 3 and it is erased
    // too; if its creation fails, made is 2 and whatever holds that name stays.
    ++made;
    if (!wanted.contents.empty()) {
      code =
          shared_write(file, wanted.contents.data(), static_cast<uint16_t>(wanted.contents.size()));
      if (code == 0) code = sync_file(file);
    }
    // Closed even after a failed write, whose code is kept over the one from closing.
    const uint16_t closed = close_file(file);
    if (code == 0) code = closed;
    if (code != 0) break;
  }
  if (code != 0) {
    for (size_t i = 0; i < made; ++i) (void)erase_file(files[i].path);
  }
  return code;
}

}  // namespace quelp
