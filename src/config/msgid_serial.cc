// MSGID serials.
#include "config/msgid_serial.h"

#include <optional>
#include <random>

#include "support/platform.h"

namespace quelp {

namespace {

std::optional<std::mt19937_64>& generator() {
  static std::optional<std::mt19937_64> instance;
  return instance;
}

}  // namespace

void seed_msgid_generator(uint64_t seed) {
  generator().emplace(seed);
}

std::string make_msgid_serial() {
  if (!generator()) seed_msgid_generator(platform_random_seed());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string serial;
  for (int i = 0; i < 8; ++i) {
    // The top four bits of a 64-bit draw are uniform over 0..15.
    serial.push_back(kDigits[(*generator())() >> 60]);
  }
  return serial;
}

}  // namespace quelp
