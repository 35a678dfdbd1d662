// Collecting a composed message's lines.
#include "tools/preview/preview_base.h"

#include "msgdir/stored_message.h"

namespace quelp {

void PreviewBase::start_new_message() {
  lines_.clear();
  partial_.clear();
  orig_ = FidoAddress{};
  dest_ = FidoAddress{};
}

void PreviewBase::set_dest_address(const FidoAddress& address) {
  dest_ = address;
  if (!adds_address_lines_ || mail_kind_ != kMailKindNetmail) return;
  if (address.point != 0) write_text_line(topt_line(address.point));
  if (orig_.zone != 0) write_text_line(intl_line(dest_, orig_));
}

void PreviewBase::set_orig_address(const FidoAddress& address) {
  orig_ = address;
  if (!adds_address_lines_ || mail_kind_ != kMailKindNetmail) return;
  if (address.point != 0) write_text_line(fmpt_line(address.point));
  if (dest_.zone != 0) write_text_line(intl_line(dest_, orig_));
}

void PreviewBase::write_text(std::string_view text) {
  for (char c : text) write_char(c);
}

void PreviewBase::write_char(char c) {
  if (c == '\r') {
    lines_.push_back(partial_);
    partial_.clear();
  } else if (c != '\n') {
    partial_.push_back(c);
  }
}

void PreviewBase::write_text_line(std::string_view text) {
  partial_ += text;
  lines_.push_back(partial_);
  partial_.clear();
}

void PreviewBase::end_partial_line() {
  if (partial_.empty()) return;
  lines_.push_back(partial_);
  partial_.clear();
}

uint16_t PreviewBase::save_message() {
  end_partial_line();
  return 0;
}

}  // namespace quelp
