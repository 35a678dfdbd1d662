// The host tree of the tests that run the program.
#include "host_tree.h"

#include <filesystem>

#include "jam/jam_base.h"
#include "test_util.h"

namespace quelp::testing {

// Netmail goes first in the list, so host/ exists even when no other directory is asked for, and
// the JAM bases and TM.BBS written after it have a place to go.
bool make_host_tree(const std::string& root, const std::optional<std::string>& area_list,
                    const std::vector<std::string>& msg_dirs,
                    const std::vector<std::string>& jam_bases) {
  const std::string host = root + "/host/";
  std::vector<std::string> dirs{"netmail"};
  dirs.insert(dirs.end(), msg_dirs.begin(), msg_dirs.end());
  for (const std::string& dir : dirs) {
    std::error_code ec;
    std::filesystem::create_directories(host + dir, ec);
    // Only the error code tells of failure: create_directories returns false for a directory that
    // already exists, which is fine here.
    if (ec) return false;
  }
  for (const std::string& path : jam_bases) {
    JamBase base;
    base.set_base_path(host + path);
    if (base.create_base(0, 0) != 0) return false;
  }
  if (area_list) write_file(host + "TM.BBS", *area_list);
  return true;
}

std::string host_config(const std::vector<std::string>& sections, const std::string& common,
                        const std::string& general) {
  // `general` and `common` are pasted in as they stand, so each must end its own last line. Two
  // sections give NUMMSGS 2, then [MESSAGE-1] and [MESSAGE-2].
  std::string text = "[General]\nTMPATH host/\nTMBBS TM.BBS\nNUMMSGS " +
                     std::to_string(sections.size()) + "\n" + general;
  for (size_t i = 0; i < sections.size(); ++i) {
    text += "[MESSAGE-" + std::to_string(i + 1) + "]\n" + common + sections[i];
  }
  return text;
}

}  // namespace quelp::testing
