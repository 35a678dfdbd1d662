// The husky tools as an independent check of what the program writes: the build that
// HUSKY_DIR names (see its README), a fresh copy of its template node per test, and its
// scripts run on that node. Tests that use it skip themselves without HUSKY_DIR.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_util.h"

namespace quelp::testing {

// The husky build named by HUSKY_DIR (relative to the source tree when not absolute);
// empty when unset or not such a build.
inline std::string husky_dir() {
  const char* dir = getenv("HUSKY_DIR");
  if (dir == nullptr || *dir == '\0') return "";
  std::string path = dir;
  if (path[0] != '/') path = std::string(QUELP_SOURCE_DIR) + "/" + path;
  return path_exists(path + "/bin/husky-dump") ? path : "";
}

// A word the shell reads back as the text.
inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A fresh copy of the husky build's template node in the directory; the scripts run on it.
class HuskyNode {
 public:
  HuskyNode(const std::string& husky, const std::string& node) : husky_(husky), node_(node) {
    std::string ignored;
    EXPECT_EQ(run_command("cp -a " + shell_quoted(husky_ + "/node") + " " + shell_quoted(node_) +
                              " && chmod -R u+w " + shell_quoted(node_),
                          &ignored),
              0);
  }
  const std::string& path() const { return node_; }

  // Runs one of the husky scripts with the arguments (shell words); its output, both
  // streams. The exit code is expected to be 0.
  std::string run(const std::string& script, const std::string& arguments) const {
    std::string output;
    EXPECT_EQ(run_command(husky_ + "/bin/" + script + " " + arguments + " 2>&1", &output), 0)
        << output;
    return output;
  }
  // The same with the node as the first argument.
  std::string on_node(const std::string& script, const std::string& arguments = "") const {
    return run(script, shell_quoted(node_) + " " + arguments);
  }

 private:
  std::string husky_;
  std::string node_;
};

}  // namespace quelp::testing
