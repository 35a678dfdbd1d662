// The program's name and version as the usage screen and the tear line show them.
#pragma once

#include <string_view>

namespace quelp {

inline constexpr std::string_view kVersionLine = "QUELP v1.04";
inline constexpr std::string_view kMakersNotice = "canned messages for FidoNet bases on Linux";
inline constexpr std::string_view kTearLine = "--- Quelp 1.04";
// The program and version as a PID control line names them.
inline constexpr std::string_view kProgramIdentity = "Quelp 1.04";

}  // namespace quelp
