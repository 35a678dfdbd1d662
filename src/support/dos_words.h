// The one table of DOS result codes in words, as the fatal line and the detail lines
// (the run's and the tools') name them.
#pragma once

#include <cstdint>
#include <string>

namespace quelp {

// Words for a DOS result code in a fatal line ("file not found"); when the code came
// from an errno that has no DOS number of its own, the system's wording for that errno.
std::string error_text(uint16_t code);
// Words for a DOS result code in a detail line ("access denied", "no space left on
// device"): where the table has none of their own for the code, the fatal line's.
std::string dos_code_words(uint16_t code);

}  // namespace quelp
