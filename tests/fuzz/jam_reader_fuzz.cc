// Fuzz target: a JAM base written by another program. The input is split into the four
// files of the base: three little-endian 16-bit lengths for the header, text and index
// files, then those files, and the rest is the last-read file. The base is opened and
// walked through the whole reading interface.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "jam/jam_base.h"
#include "test_util.h"

using quelp::fuzz::InputReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader input(data, size);
  const uint16_t header_length = input.u16();
  const uint16_t text_length = input.u16();
  const uint16_t index_length = input.u16();
  const std::string stem = quelp::fuzz::scratch_file("area");
  quelp::fuzz::empty_directory(quelp::fuzz::scratch_directory());
  quelp::testing::write_file(stem + ".jhr", std::string(input.bytes(header_length)));
  quelp::testing::write_file(stem + ".jdt", std::string(input.bytes(text_length)));
  quelp::testing::write_file(stem + ".jdx", std::string(input.bytes(index_length)));
  quelp::testing::write_file(stem + ".jlr", std::string(input.rest()));

  quelp::JamBase base;
  base.set_base_path(stem);
  if (base.open_base() == 0) {
    quelp::fuzz::walk_base(base);
    base.close_base();
  }
  return 0;
}
