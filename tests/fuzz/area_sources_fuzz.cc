// Fuzz target: the tossers' configurations as area sources. The input's first byte picks
// the format (fidoconfig, crashmail.prefs, AREAS.BBS), the rest is the file. The reading
// ends (no include loop, no endless condition), and every area it gives is found again by
// its own tag, the first of that tag.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "config/areas/areasbbs_source.h"
#include "config/areas/crashmail_source.h"
#include "config/areas/fidoconfig_source.h"
#include "fuzz/fuzz_support.h"
#include "test_util.h"

using quelp::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = quelp::fuzz::scratch_file("config");
  quelp::testing::write_file(path, std::string(input));
  std::unique_ptr<quelp::AreaSource> source;
  switch (data[0] % 3) {
    case 0:
      source = std::make_unique<quelp::FidoconfigAreaSource>(path);
      break;
    case 1:
      source = std::make_unique<quelp::CrashmailAreaSource>(path);
      break;
    default:
      source = std::make_unique<quelp::AreasBbsAreaSource>(path);
      break;
  }
  if (source->load()) return 0;
  for (const quelp::AreaEntry& area : source->areas()) {
    const quelp::AreaEntry* found = source->find(area.tag);
    check(found != nullptr, "an area is not found by its own tag");
    check(found == &area || found < &area, "a later area of a tag shadows the first");
  }
  return 0;
}
