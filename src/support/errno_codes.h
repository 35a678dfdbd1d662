// The one table from errno to DOS result codes, and the errno behind the latest code for
// the words of an errno that has no DOS number of its own.
#pragma once

#include <cstdint>
#include <string_view>

namespace quelp {

// Turns errno into a DOS result code. The errno is remembered for error_text().
uint16_t dos_code_from_errno(int err);
// The code for an errno where a path is at hand: a missing file whose directory is
// missing too is "path not found" (3).
uint16_t dos_code_for_path(int err, std::string_view native_path);
// The code for an errno of a region lock: a conflict is a lock violation (33), a file
// system without locking grants it (0), as DOS without file sharing does.
uint16_t dos_code_for_lock(int err);
// The errno that gave the most recent code, when that code is `code` and the errno has
// no DOS number of its own; 0 otherwise.
int unmapped_errno_of(uint16_t code);

}  // namespace quelp
