// The area list's type words.
#include "config/area_kind.h"

#include <string>

#include "support/text_format.h"

namespace quelp {

BaseKind base_kind_of_area_type(std::string_view type_text) {
  // JAM first: a type text that names both stays the JAM base it always was.
  const std::string type = upper_case(type_text);
  if (type.find("JAM") != std::string::npos) return BaseKind::kJam;
  return type.find("SQUISH") != std::string::npos ? BaseKind::kSquish : BaseKind::kMsgDir;
}

}  // namespace quelp
