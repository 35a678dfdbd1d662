// The one table of the sysop tools' options: which flags exist, which values they take,
// which of them selects a tool and its entry function, and their line in the option list
// that -h and --help show. Parsing and the option list both come from it; a new tool is
// one row and its entry function.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/tool_options.h"

namespace quelp {

// A tool's entry function: runs it and gives the program's exit code.
using ToolEntry = int (*)(const ToolOptions& options);

struct ToolOption {
  std::string_view short_flag = {};      // "-n"; empty when the option has none
  std::string_view flag = {};            // "--dry-run"
  std::string_view value_names = {};     // the values that follow it, one word each: "AREA NUMBER"
  std::string_view help = {};            // its words in the option list
  ToolEntry entry = nullptr;             // the tool the option selects; none for a detail of one
  bool ToolOptions::*setting = nullptr;  // the detail a switch turns on
  std::string ToolOptions::*values[2] = {};  // where its values go, in order
  std::string_view only_with = {};           // the tool's flag it goes with; empty: any
  // Its one value may be left out: then it is given as "--flag=VALUE", or as the next
  // word when the value check below accepts that word (else the word is read on its own).
  bool value_optional = false;
  // What is wrong with its value, if anything; checked once the line is read.
  std::optional<std::string> (*value_problem)(std::string_view value) = nullptr;
  // With value_optional: the next word is its value when it has this form (and a value
  // of the form that the check refuses is a mistake, not a configuration file's name).
  bool (*value_form)(std::string_view word) = nullptr;
};

// The tool a command line selects, with what it asks of it.
struct ToolCall {
  const ToolOption* tool = nullptr;  // the row of the option that selected the tool
  ToolOptions options;
};

// -h, --help or /? among the tools' options: the usage screen and the option list,
// whatever else the line holds.
struct OptionListRequest {};

// What is wrong with the command line, in the words that follow "quelp: ".
struct CommandLineMistake {
  std::string words;
};

using ToolCommand = std::variant<ToolCall, OptionListRequest, CommandLineMistake>;

// True when a parameter is one of the tools' options (exact word, or "--date=..." style).
bool uses_tool_options(const std::vector<std::string>& parameters);

// Reads the parameters (without the program name). The words that are neither options
// nor option values name the configuration file (at most one). Nothing on disk is looked
// at.
ToolCommand parse_tool_options(const std::vector<std::string>& parameters);
// The same by another table (the tests' own).
ToolCommand parse_tool_options(const std::vector<std::string>& parameters,
                               std::span<const ToolOption> table);

// The option list shown below the usage screen: every option of the program, the run's
// and the tools', one line each.
void show_option_list();

}  // namespace quelp
