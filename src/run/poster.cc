// Posting one message.
#include "run/poster.h"

#include <memory>
#include <optional>
#include <string>

#include "bases/base_failure_words.h"
#include "bases/make_base.h"
#include "compose/detail_lines.h"
#include "compose/message_composer.h"
#include "run/console_lines.h"
#include "support/charset.h"
#include "support/platform.h"

namespace quelp {

namespace {

constexpr char kBell = 7;

}  // namespace

std::optional<IoFailure> post_message(const OutgoingMessage& m, PostOutcome* outcome) {
  PostOutcome ignored;
  PostOutcome& result = outcome != nullptr ? *outcome : ignored;
  result = PostOutcome{};
  if (!m.send_today) return std::nullopt;
  if (m.code_page_unknown) {
    // Nothing is stored half-converted.
    console_error_line(unknown_code_page_line(m.unknown_code_page));
    result.result = PostResult::kSkipped;
    result.reason = "unknown CODEPAGE " + m.unknown_code_page;
    return std::nullopt;
  }
  if (m.area_missing) {
    // Posting into the host directory itself would leave the message where no tosser
    // looks for it.
    console_error_line(m.area.empty() ? std::string(kNoAreaLine) : area_not_found_line(m.area));
    result.result = PostResult::kSkipped;
    result.reason = m.area.empty() ? "no AREA given" : "area not found in area list";
    return std::nullopt;
  }
  std::unique_ptr<MessageBase> base = make_base(m.kind, m.base_path, BaseAccess::kPosting);
  const uint16_t opened = base->open_base();
  if (opened != 0) {
    console_error_line(std::string(kBaseOpenErrorLine) + std::string(2, kBell));
    console_error_line(base_detail_line(m, open_failure_words(m.kind, m.base_path, opened)));
    result.result = PostResult::kFailed;
    result.reason = "error opening the base, code " + std::to_string(opened) + " (" +
                    open_failure_words(m.kind, m.base_path, opened) + ")";
    return std::nullopt;
  }
  // A converted name is shown as typed, in the UTF-8 of the configuration.
  console_line(
      std::string(kWritingLineStart) +
      (m.code_page.empty() ? m.to_name : convert_text(m.code_page, "UTF-8", m.to_name).text));
  uint16_t saved = 0;
  if (std::optional<IoFailure> failure = compose_and_save(*base, m, saved)) {
    // The base goes before the fatal line is printed, and the unsaved message with it.
    base.reset();
    return failure;
  }
  if (saved != 0) {
    console_error_line("Error writing msg to base, code " + std::to_string(saved) +
                       std::string(2, kBell));
    console_error_line(base_detail_line(m, save_failure_words(m.kind, saved)));
    result.result = PostResult::kFailed;
    result.reason = "error writing to the base, code " + std::to_string(saved) + " (" +
                    save_failure_words(m.kind, saved) + ")";
  } else {
    result.result = PostResult::kPosted;
    result.number = base->get_message_number();
  }
  base->close_base();
  return std::nullopt;
}

}  // namespace quelp
