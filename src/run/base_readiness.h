// Where a prepared message would be stored, told and looked at without opening anything
// for writing or taking a lock: the kind and resolved path of its base, whether the base
// is there and writable, and the number the next *.MSG message would get.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/outgoing_message.h"

namespace quelp {

// "netmail directory", "*.msg directory" or "JAM base".
std::string base_kind_text(const OutgoingMessage& message);
std::string base_kind_text(bool is_jam, bool is_netmail);
// The base's path as it is on disk (disk_path: existing components in their case on
// disk, the rest as written, "/" separators, no trailing separator); for a JAM base its
// files' stem. `written`, when given, is the path in the case the area list writes it.
std::string resolved_base_path(const OutgoingMessage& message);
std::string resolved_base_path(std::string_view base_path, bool is_jam,
                               std::string_view written = {});
// The base as every output names it: kind and resolved path
// ("*.msg directory host/msgs/local").
std::string base_text(const OutgoingMessage& message);

struct BaseInspection {
  bool exists = false;
  bool writable = false;
  std::string problem;      // why the run could not store into it; empty when it could
  int32_t next_number = 0;  // *.MSG: the number the message would get; 0 for JAM or full
};

// Why a JAM base's header, text or index file could not be opened for reading (and
// writing), in open_base's order ("text file not found", "path not found"); empty when
// all three could. exists, when given, tells whether all three are there.
std::string jam_files_problem(std::string_view stem, bool for_writing, bool* exists = nullptr);

// Looks at the base by directory scans and access checks, and a JAM base also through
// its own opening in read-only mode (nothing written, no lock).
// numbers_before: how many messages are stored into the same *.MSG directory before
// this one in the run; next_number is then the number this one would get.
BaseInspection inspect_base(const OutgoingMessage& message, int32_t numbers_before = 0);

}  // namespace quelp
