// Fuzz target: a JAM base written by another program. The input is split into the four
// files of the base: three little-endian 16-bit lengths for the header, text and index
// files, then those files, and the rest is the last-read file. The base is opened and
// walked through the whole reading interface.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "jam/jam_base.h"
#include "jam/jam_base_header.h"
#include "test_util.h"

using quelp::fuzz::InputReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader input(data, size);
  const uint16_t header_length = input.u16();
  const uint16_t text_length = input.u16();
  const uint16_t index_length = input.u16();
  const std::string_view header_file = input.bytes(header_length);
  const std::string_view text_file = input.bytes(text_length);
  const std::string_view index_file = input.bytes(index_length);
  const std::string stem = quelp::fuzz::scratch_file("area");
  quelp::fuzz::empty_directory(quelp::fuzz::scratch_directory());
  quelp::testing::write_file(stem + ".jhr", std::string(header_file));
  quelp::testing::write_file(stem + ".jdt", std::string(text_file));
  quelp::testing::write_file(stem + ".jdx", std::string(index_file));
  quelp::testing::write_file(stem + ".jlr", std::string(input.rest()));

  quelp::JamBase base;
  base.set_base_path(stem);
  if (base.open_base() == 0) {
    // Message numbers are the interface's int32: a base whose numbers go beyond (its
    // first number, a 32-bit field, near or above 2^31) is read, but its walks are not
    // compared.
    quelp::JamBaseHeader header;
    quelp::decode_jam_base_header(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(header_file.data()),
                                 header_file.size()),
        header);
    const bool numbers_fit = int64_t{header.base_msg_num} + index_file.size() / 8 <= INT32_MAX;
    quelp::fuzz::walk_base(base, numbers_fit);
    base.close_base();
  }
  return 0;
}
