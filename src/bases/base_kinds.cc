// The table of base kinds.
#include "bases/base_kind.h"

namespace quelp {

std::string_view base_kind_name(BaseKind kind, bool is_netmail) {
  if (is_netmail) return "netmail directory";
  switch (kind) {
    case BaseKind::kMsgDir:
      return "*.msg directory";
    case BaseKind::kJam:
      return "JAM base";
    case BaseKind::kSquish:
      return "Squish base";
  }
  return "message base";
}

}  // namespace quelp
