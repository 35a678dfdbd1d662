// The CRC-32 of the JAM format: the reflected CRC-32 step, and the name CRC of a text
// with A-Z lower-cased, register preset to 0xFFFFFFFF and no final inversion.
#pragma once

#include <cstdint>
#include <string_view>

namespace quelp {

uint32_t crc32_step(uint8_t byte, uint32_t crc);
uint32_t name_crc(std::string_view text);

}  // namespace quelp
