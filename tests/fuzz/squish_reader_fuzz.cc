// Fuzz target: a Squish base written by another program. The input is split into the two
// files of the base: a little-endian 16-bit length for the data file, that file, and the
// rest is the index. The base is opened and walked through the whole reading interface.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "squish/squish_base.h"
#include "test_util.h"

using quelp::fuzz::InputReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputReader input(data, size);
  const uint16_t data_length = input.u16();
  const std::string_view data_file = input.bytes(data_length);
  const std::string stem = quelp::fuzz::scratch_file("area");
  quelp::fuzz::empty_directory(quelp::fuzz::scratch_directory());
  quelp::testing::write_file(stem + ".sqd", std::string(data_file));
  quelp::testing::write_file(stem + ".sqi", std::string(input.rest()));

  quelp::SquishBase base;
  base.set_base_path(stem);
  base.set_read_only(true);
  if (base.open_base() == 0) {
    quelp::fuzz::walk_base(base, true);
    base.close_base();
  }
  return 0;
}
