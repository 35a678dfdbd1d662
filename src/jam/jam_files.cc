#include "jam/jam_files.h"

namespace quelp {

uint16_t bind_jam_file(DiskFile& file, std::string_view name) {
  bind_file_name(file, name);
  // The file layer keeps only the start of a long name; a cut name would point at
  // another file (and the names of one base all at the same file).
  return file.path == name ? 0 : kDosPathNotFound;
}

}  // namespace quelp
