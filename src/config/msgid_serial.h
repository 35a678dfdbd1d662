// The random serial of MSGID lines: eight lower-case hexadecimal digits from a generator
// seeded once per run.
#pragma once

#include <cstdint>
#include <string>

namespace quelp {

// Restarts the generator from a seed (tests use it for a known sequence).
void seed_msgid_generator(uint64_t seed);
// The next serial; the first call of a run seeds the generator from the clock's
// nanoseconds mixed with the process id unless it was seeded already.
std::string make_msgid_serial();

}  // namespace quelp
