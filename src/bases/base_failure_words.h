// The reasons, in words, for the codes a base's opening and saving give, per kind of
// base: the detail lines after the run's error lines and the tools' reports use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bases/base_kind.h"

namespace quelp {

// Why a base could not be opened or stored into: the code that told it (a DOS code or the
// base's own) and the reason in words.
struct BaseProblem {
  uint16_t code = 0;
  std::string words;
};

// Why open_base failed with the code, for the kind of base at the path. For a JAM base
// that lacks one of its files, the file is named ("text file not found").
std::string open_failure_words(BaseKind kind, std::string_view path, uint16_t code);
// Why save_message failed with the code, for the kind of base.
std::string save_failure_words(BaseKind kind, uint16_t code);

// Why a JAM base's header, text or index file could not be opened for reading (and
// writing), in open_base's order ("text file not found", "path not found"); none when
// all three could. exists, when given, tells whether all three are there.
std::optional<BaseProblem> jam_files_problem(std::string_view stem, bool for_writing,
                                             bool* exists = nullptr);
// The first of those three files that is not a regular file (a FIFO, a device, a
// directory), as "text file is not a regular file"; none when all three are.
std::optional<BaseProblem> jam_files_not_regular(std::string_view stem);

}  // namespace quelp
