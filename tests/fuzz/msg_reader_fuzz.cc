// Fuzz target: a *.MSG directory written by other programs. The input is a run of files,
// each a little-endian 16-bit word and length followed by the bytes: the word's low 15
// bits are the message number (0 for the LastRead file), its top bit writes the name's
// extension in upper case. The directory is opened and walked through the whole reading
// interface.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "msgdir/msg_dir_base.h"
#include "msgdir/stored_message.h"
#include "test_util.h"

using quelp::fuzz::InputReader;

namespace {

// More files make each input slower without reaching other code.
constexpr int kMostFiles = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string directory = quelp::fuzz::scratch_file("area");
  quelp::fuzz::empty_directory(quelp::fuzz::scratch_directory());
  std::error_code ignored;
  std::filesystem::create_directory(directory, ignored);
  InputReader input(data, size);
  for (int files = 0; files < kMostFiles && !input.at_end(); ++files) {
    const uint16_t word = input.u16();
    const uint16_t length = input.u16();
    const uint16_t number = word & 0x7FFF;
    std::string name = number == 0 ? std::string(quelp::kLastReadFileName)
                                   : std::to_string(number) + ((word & 0x8000) ? ".MSG" : ".msg");
    quelp::testing::write_file(directory + "/" + name, std::string(input.bytes(length)));
  }

  quelp::MsgDirBase base;
  base.set_base_path(directory);
  if (base.open_base() == 0) {
    quelp::fuzz::walk_base(base, true);
    base.close_base();
  }
  return 0;
}
