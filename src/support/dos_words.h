// The DOS result codes in words, as the detail lines (the run's and the tools') name them.
#pragma once

#include <cstdint>
#include <string>

namespace quelp {

// Words for a DOS result code in a detail line ("access denied", "no space left on
// device"): where the table has none of its own for the code, the fatal line's.
std::string dos_code_words(uint16_t code);

}  // namespace quelp
