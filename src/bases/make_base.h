// Making the message base object of a kind for a path: the one place that picks the
// implementation (MsgDirBase, JamBase, SquishBase) for a kind.
#pragma once

#include <memory>
#include <string_view>

#include "bases/base_kind.h"
#include "msgbase/message_base.h"

namespace quelp {

enum class BaseAccess {
  kPosting,   // opened to store messages: the run
  kReadOnly,  // files opened read-only, nothing created, no lock: the viewer, the preview
};

// The base of the kind with its path set, not yet opened.
std::unique_ptr<MessageBase> make_base(BaseKind kind, std::string_view path, BaseAccess access);

}  // namespace quelp
