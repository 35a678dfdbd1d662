// The recipient hash of a Squish index record.
#pragma once

#include <cstdint>
#include <string_view>

namespace quelp {

// Set in the stored hash of a message that has been read by its recipient.
inline constexpr uint32_t kSquishHashReadBit = 0x80000000;

// The hash of a recipient name, up to its first NUL: A-Z taken as a-z, every other byte
// as its unsigned value; 31 bits.
uint32_t squish_name_hash(std::string_view name);

}  // namespace quelp
