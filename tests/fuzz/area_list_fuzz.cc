// Fuzz target: the host's area list. The input's first line (up to LF) is the tag looked
// for, the rest is written as the list. A second lookup must give the same answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/area_list.h"
#include "fuzz/fuzz_support.h"
#include "test_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  const std::string_view wanted = input.substr(0, end);
  const std::string_view list =
      end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  const std::string list_path = quelp::fuzz::scratch_file("TM.BBS");
  quelp::testing::write_file(list_path, std::string(list));

  std::string type1, path1, type2, path2;
  const bool found1 = quelp::look_up_area(list_path, wanted, type1, path1);
  const bool found2 = quelp::look_up_area(list_path, wanted, type2, path2);
  quelp::fuzz::check(found1 == found2 && type1 == type2 && path1 == path2,
                     "a second lookup gave another answer");
  quelp::fuzz::check(found1 || path1.empty(), "a lookup that found nothing gave a path");
  return 0;
}
