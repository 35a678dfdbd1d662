// The area list's type words.
#include "config/area_kind.h"

#include <string>

#include "support/text_format.h"

namespace quelp {

BaseKind base_kind_of_area_type(std::string_view type_text) {
  return upper_case(type_text).find("JAM") != std::string::npos ? BaseKind::kJam
                                                                : BaseKind::kMsgDir;
}

}  // namespace quelp
