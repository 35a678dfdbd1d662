// Which kind of base an area of the area list is, from the area's type text: the one
// place that maps the area list's words to a BaseKind.
#pragma once

#include <string_view>

#include "bases/base_kind.h"

namespace quelp {

// A type text that contains "JAM" (in any case) is a JAM base, one that contains
// "SQUISH" and not "JAM" a Squish base; any other a *.MSG directory.
BaseKind base_kind_of_area_type(std::string_view type_text);

}  // namespace quelp
