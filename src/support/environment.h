// The process environment, read: a variable's value by its exact name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelp {

// The value of the environment variable `name` (names keep their case); nullopt when it
// is not set.
std::optional<std::string> environment_value(std::string_view name);

}  // namespace quelp
