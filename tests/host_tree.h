// The host tree a run posts into, made in a test's own directory: host/netmail, the base
// directories and empty JAM bases below host/, the area list host/TM.BBS, and the text of
// a configuration naming them. Shared by the tests and the posting fuzz target, so it
// reports failures by its result instead of through GoogleTest.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelp::testing {

// Makes root/host/netmail, the *.MSG directories `msg_dirs` and the empty JAM bases
// `jam_bases` (paths without extension), all relative to host/ as the area list names
// them, and writes `area_list` as host/TM.BBS (none without it). An area the list names
// that is not made is a missing base. False when a part could not be made.
bool make_host_tree(const std::string& root, const std::optional<std::string>& area_list,
                    const std::vector<std::string>& msg_dirs = {},
                    const std::vector<std::string>& jam_bases = {});

// A configuration for such a tree: [General] with TMPATH host/, TMBBS TM.BBS, NUMMSGS as
// the number of sections and then `general`; each section as [MESSAGE-n], numbered in
// order, starting with the lines `common`.
std::string host_config(const std::vector<std::string>& sections, const std::string& common = "",
                        const std::string& general = "");

}  // namespace quelp::testing
