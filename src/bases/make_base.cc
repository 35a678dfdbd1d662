// The kinds' implementations.
#include "bases/make_base.h"

#include "jam/jam_base.h"
#include "msgdir/msg_dir_base.h"
#include "squish/squish_base.h"

namespace quelp {

// Creates the object for the kind, switches it to read-only while its concrete type is still at
// hand, then sets the path through the common interface. The caller owns the result and opens it.
std::unique_ptr<MessageBase> make_base(BaseKind kind, std::string_view path, BaseAccess access) {
  const bool read_only = access == BaseAccess::kReadOnly;
  std::unique_ptr<MessageBase> base;
  switch (kind) {
    case BaseKind::kMsgDir: {
      auto dir = std::make_unique<MsgDirBase>();
      if (read_only) dir->set_read_only(true);
      base = std::move(dir);
      break;
    }
    case BaseKind::kJam: {
      auto jam = std::make_unique<JamBase>();
      if (read_only) jam->set_read_only(true);
      base = std::move(jam);
      break;
    }
    case BaseKind::kSquish: {
      auto squish = std::make_unique<SquishBase>();
      if (read_only) squish->set_read_only(true);
      base = std::move(squish);
      break;
    }
  }
  // A new kind needs its own case above: without one, base is still null here.
  base->set_base_path(path);
  return base;
}

}  // namespace quelp
