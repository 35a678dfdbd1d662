#include "jam/jam_files.h"

namespace quelp {

uint16_t bind_jam_file(DiskFile& file, std::string_view name) {
  return bind_file_name(file, name) ? 0 : static_cast<uint16_t>(last_io_result);
}

}  // namespace quelp
