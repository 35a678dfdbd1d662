// --list and --read: looking inside a base through the program's own readers.
#include <charconv>
#include <string>

#include "config/general_settings.h"
#include "support/charset.h"
#include "support/platform.h"
#include "tools/tool_entries.h"
#include "tools/view/base_target.h"
#include "tools/view/message_view.h"
#include "tools/view/view_format.h"

namespace quelp {

namespace {

// Lists a base's messages or prints a single one, as text lines or as JSON. Both entry points open
// the base through open_named_base, copy a message into a MessageView, convert it with prepare and
// only then format it. Exit code 2 marks a malformed message number or unavailable JSON, 1 a base
// or message that could not be had.
constexpr std::string_view kJsonCharset = "UTF-8";

int fail(const std::string& text, int code) {
  error_output_line("quelp: " + text);
  return code;
}

// The base the options name, opened read-only; null after an error line.
std::unique_ptr<MessageBase> open_named_base(const ToolOptions& options, BaseTarget& target,
                                             int& exit_code) {
  exit_code = 0;
  if (options.json && !json_available()) {
    exit_code = fail("--json is not available: this quelp was built without nlohmann-json", 2);
    return nullptr;
  }
  if (std::optional<TargetFailure> failure = resolve_base_target(options, target)) {
    exit_code = fail(failure->text, 1);
    return nullptr;
  }
  // Checked before the base is opened, so a bad set stops the tool before it prints a message.
  if (!target.code_page.empty() && !charset_known(target.code_page)) {
    exit_code = fail("CODEPAGE " + target.code_page + " of " + options.config_path +
                         " names no character set this system can convert",
                     1);
    return nullptr;
  }
  OpenedTarget opened = open_target_base(target);
  if (opened.failure) exit_code = fail(opened.failure->text, 1);
  // After a failure the base is already null, which is what callers test before they return
  // exit_code.
  return std::move(opened.base);
}

void prepare(MessageView& view, const BaseTarget& target, const ToolOptions& options) {
  // Used only for a message whose own control lines name no known set.
  const std::string fallback =
      target.code_page.empty() ? std::string(kDefaultCodePage) : target.code_page;
  const std::string to = options.json ? std::string(kJsonCharset) : platform_output_charset();
  convert_message_view(view, fallback, to, !options.json);
}

// A *.MSG directory's walk passes over 1.msg, where tossers keep their high-water mark;
// a 1.msg with a sender, a recipient or text is a message all the same.
bool has_real_first_message(MessageBase& base) {
  base.seek_message(1);
  // A seek that settles on another number does not count as finding 1.msg.
  if (!base.seek_found() || base.get_position() != 1) return false;
  const MessageView view = load_message_view(base, true);
  if (!view.from.empty() || !view.to.empty()) return true;
  // Lines of blanks alone do not count, but a control line does, since its ^A is not a blank.
  for (const ViewLine& line : view.lines) {
    if (line.text.find_first_not_of(' ') != std::string::npos) return true;
  }
  return false;
}

}  // namespace

int run_list(const ToolOptions& options) {
  BaseTarget target;
  int exit_code = 0;
  std::unique_ptr<MessageBase> base = open_named_base(options, target, exit_code);
  if (!base) return exit_code;
  if (!options.json) output_line(list_heading());
  int shown = 0;
  int hidden = 0;
  const bool first_message = target.kind == BaseKind::kMsgDir && has_real_first_message(*base);
  for (base->seek_message(first_message ? 1 : 0); base->seek_found(); base->seek_next()) {
    // The leading control lines are enough to find the character set, so bodies are not read in
    // full.
    MessageView view = load_message_view(*base, false);
    if (view.deleted && !options.all) {
      ++hidden;
      continue;
    }
    prepare(view, target, options);
    output_line(options.json ? message_json(view, false, true) : list_line(view));
    ++shown;
  }
  // JSON output has neither heading nor count, leaving one object per line.
  if (!options.json) output_line(list_count(shown, hidden));
  base->close_base();
  return 0;
}

int run_read(const ToolOptions& options) {
  // Message numbers are unsigned 32 bits, as JAM stores them.
  uint32_t number = 0;
  const std::string& text = options.number;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  // "12x" stops before the end, "4294967296" overflows and an empty word has no digits. Zero is
  // refused because it marks an unloaded view below.
  if (failure != std::errc() || end != text.data() + text.size() || number == 0) {
    return fail("not a message number: " + text, 2);
  }
  BaseTarget target;
  int exit_code = 0;
  std::unique_ptr<MessageBase> base = open_named_base(options, target, exit_code);
  if (!base) return exit_code;
  base->seek_message(number);
  MessageView view;
  if (base->seek_found()) view = load_message_view(*base, true);
  base->close_base();
  // A failed seek leaves view.number at 0, and a seek for 5 that lands on 7 gives 7; neither
  // matches.
  if (view.number != number) {
    return fail("no message " + std::to_string(number) + " in " + target.description, 1);
  }
  prepare(view, target, options);
  if (options.json) {
    output_line(message_json(view, true, !options.no_kludges));
  } else {
    for (const std::string& line : read_lines(view, !options.no_kludges)) output_line(line);
  }
  return 0;
}

}  // namespace quelp
