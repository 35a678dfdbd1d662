#include "support/fido_address.h"

#include <string>

#include "support/text_format.h"

namespace quelp {

std::string format_address(const FidoAddress& address) {
  std::string text = format_address_3d(address);
  if (address.point != 0) {
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict overlap in
    // "." + text.
    text += '.';
    text += long_to_text(address.point);
  }
  return text;
}

std::string format_address_3d(const FidoAddress& address) {
  return long_to_text(address.zone) + ":" + long_to_text(address.net) + "/" +
         long_to_text(address.node);
}

namespace {

// Reads one address part; only the low 16 bits are kept, so -1 becomes 65535.
uint16_t read_part(std::string_view part, bool& ok) {
  return static_cast<uint16_t>(text_to_number(trim_both(part, ' '), ok));
}

}  // namespace

bool parse_address(std::string_view text, const FidoAddress& defaults, FidoAddress& result) {
  bool error = false;
  bool ok = false;
  std::string s = trim_both(upper_case(text), ' ');

  const size_t at = s.find('@');
  if (at != std::string::npos) s.erase(at);

  const size_t colon = s.find(':');
  if (colon != std::string::npos) {
    result.zone = read_part(std::string_view(s).substr(0, colon), ok);
    if (!ok) error = true;
    s.erase(0, colon + 1);
  } else {
    result.zone = defaults.zone;
  }

  const size_t slash = s.find('/');
  if (slash != std::string::npos) {
    result.net = read_part(std::string_view(s).substr(0, slash), ok);
    if (!ok) error = true;
    s.erase(0, slash + 1);
  } else {
    result.net = defaults.net;
  }

  // A point that is no number gives point 0 but does not spoil the address.
  const size_t dot = s.find('.');
  if (dot != std::string::npos) {
    result.point = read_part(std::string_view(s).substr(dot + 1), ok);
    s.erase(dot);
  } else {
    result.point = 0;
  }

  s = trim_both(s, ' ');
  if (!s.empty()) {
    result.node = read_part(s, ok);
    if (!ok) error = true;
  } else {
    result.node = defaults.node;
  }
  return !error;
}

}  // namespace quelp
