// Fuzz target: the host's area list. The input's first line (up to LF) is the tag looked
// for, the rest is written as the list. A second lookup must give the same answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/area_list.h"
#include "fuzz/fuzz_support.h"
#include "test_util.h"

using quelp::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  const std::string_view wanted = input.substr(0, end);
  const std::string_view list =
      end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  const std::string list_path = quelp::fuzz::scratch_file("TM.BBS");
  quelp::testing::write_file(list_path, std::string(list));

  // The list is read at the first lookup and kept: a second lookup in the same list, and
  // one in a list read afresh, give the same answer.
  quelp::AreaList areas;
  std::string type1, path1, type2, path2, type3, path3;
  bool found1 = false, found2 = false, found3 = false;
  check(!areas.look_up(list_path, wanted, type1, path1, found1), "the area list was not read");
  check(!areas.look_up(list_path, wanted, type2, path2, found2), "the kept list failed");
  quelp::AreaList fresh;
  check(!fresh.look_up(list_path, wanted, type3, path3, found3), "the area list was not read");
  check(found1 == found2 && type1 == type2 && path1 == path2,
        "a second lookup gave another answer");
  check(found1 == found3 && type1 == type3 && path1 == path3,
        "a lookup in the list read afresh gave another answer");
  check(found1 || path1.empty(), "a lookup that found nothing gave a path");
  return 0;
}
