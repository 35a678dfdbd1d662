// Looking at a base without writing: whether it is there, writable, and the next number.
#include "bases/base_readiness.h"

#include "bases/make_base.h"
#include "msgdir/msg_dir_base.h"
#include "support/dos_words.h"
#include "support/platform.h"

namespace quelp {

namespace {

// A JAM or a Squish base: its files, then its own opening.
BaseReadiness look_at_stem_base(const BaseLocation& location) {
  BaseReadiness result;
  result.problem = stem_files_problem(location.kind, location.path, true, &result.exists);
  // Opened below: a FIFO or a device there would hold the preview up.
  if (!result.problem) result.problem = stem_files_not_regular(location.kind, location.path);
  if (!result.problem) {
    // The base's own opening, read-only: it reads and checks the base header as the
    // run's opening does, and fails the same way (a header file too short to hold one).
    std::unique_ptr<MessageBase> base =
        make_base(location.kind, location.path, BaseAccess::kReadOnly);
    const uint16_t code = base->open_base();
    if (code != 0) {
      result.problem = BaseProblem{code, open_failure_words(location.kind, location.path, code)};
    }
  }
  result.writable = !result.problem;
  result.opens = result.writable;
  return result;
}

BaseReadiness look_at_msg_dir(const BaseLocation& location, int32_t numbers_before) {
  BaseReadiness result;
  // open_base of the directory base only scans the directory.
  MsgDirBase base;
  base.set_base_path(location.path);
  if (base.open_base() != 0) {
    result.problem = BaseProblem{
        kMsgDirMissing, open_failure_words(BaseKind::kMsgDir, location.path, kMsgDirMissing)};
    return result;
  }
  result.exists = true;
  result.opens = true;
  // The numbers of the messages stored before this one, then this one's: the base's own
  // search, which passes over every name the save would find taken.
  for (int32_t i = 0; i <= numbers_before; ++i) {
    result.next_number = static_cast<int32_t>(base.take_next_free_number());
    if (result.next_number == 0) break;
  }
  const uint16_t code = platform_check_access(location.path, true);
  result.writable = code == 0;
  if (!result.writable) {
    result.problem = BaseProblem{code, "directory not writable (" + dos_code_words(code) + ")"};
  } else if (result.next_number == 0) {
    result.problem =
        BaseProblem{kMsgDirBaseFull, save_failure_words(BaseKind::kMsgDir, kMsgDirBaseFull)};
  }
  return result;
}

}  // namespace

BaseReadiness look_at_base(const BaseLocation& base, int32_t numbers_before) {
  switch (base.kind) {
    case BaseKind::kMsgDir:
      return look_at_msg_dir(base, numbers_before);
    case BaseKind::kJam:
    case BaseKind::kSquish:
      return look_at_stem_base(base);
  }
  return {};
}

}  // namespace quelp
