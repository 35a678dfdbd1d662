// Making the files of a new message base together: all of them or none, and nothing that
// is there already touched.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quelp {

struct NewFile {
  std::string path;
  std::span<const uint8_t> contents;  // empty: the file stays empty
};

// Refuses with 80, touching nothing, when any of the files exists; makes the missing
// directories above the first; then creates each file only where its name is still free
// (so nothing that appeared meanwhile is emptied), writes its contents and syncs it.
// After a failure the files made here are removed again. The DOS code.
[[nodiscard]] uint16_t create_new_files(std::span<const NewFile> files);

}  // namespace quelp
