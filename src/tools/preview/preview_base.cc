// Collecting a composed message's lines.
#include "tools/preview/preview_base.h"

#include "msgdir/stored_message.h"

namespace quelp {

// Collects a composed message's lines in memory, netmail's address lines among them, in the order
// the calls arrive. Starting a message drops the lines and both addresses but keeps the mail kind.
void PreviewBase::start_new_message() {
  lines_.clear();
  orig_ = FidoAddress{};
  dest_ = FidoAddress{};
}

void PreviewBase::set_dest_address(const FidoAddress& address) {
  dest_ = address;
  // The kind has to be set before the addresses: under the initial echo kind no lines are added.
  if (!adds_address_lines_ || mail_kind_ != kMailKindNetmail) return;
  for (std::string& line : netmail_address_lines(AddressSide::kDestination, dest_, orig_)) {
    lines_.push_back(std::move(line));
  }
}

void PreviewBase::set_orig_address(const FidoAddress& address) {
  orig_ = address;
  if (!adds_address_lines_ || mail_kind_ != kMailKindNetmail) return;
  for (std::string& line : netmail_address_lines(AddressSide::kOrigin, dest_, orig_)) {
    lines_.push_back(std::move(line));
  }
}

void PreviewBase::write_text_line(std::string_view text) {
  lines_.emplace_back(text);
}

}  // namespace quelp
