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

// Why open_base failed with the code, for the kind of base at the path. For a JAM or a
// Squish base that lacks one of its files, the file is named ("text file not found").
std::string open_failure_words(BaseKind kind, std::string_view path, uint16_t code);
// Why save_message failed with the code, for the kind of base.
std::string save_failure_words(BaseKind kind, uint16_t code);

// Why one of the files a JAM base (header, text, index) or a Squish base (data, index)
// opens could not be opened for reading (and writing), in open_base's order ("text file
// not found", "path not found"); none when all could. exists, when given, tells whether
// all are there.
std::optional<BaseProblem> stem_files_problem(BaseKind kind, std::string_view stem,
                                              bool for_writing, bool* exists = nullptr);
// The first of those files that is not a regular file (a FIFO, a device, a directory),
// as "text file is not a regular file"; none when all are.
std::optional<BaseProblem> stem_files_not_regular(BaseKind kind, std::string_view stem);

}  // namespace quelp
