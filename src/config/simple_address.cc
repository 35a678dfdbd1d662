// Parsing configured addresses.
#include "config/simple_address.h"

#include "support/text_format.h"

namespace quelp {

namespace {

// Position (1-based) of the first c in text, 0 when absent.
int position_of(std::string_view text, char c) {
  size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// count characters from the 1-based position start; empty when count is not positive or
// start lies behind the end.
std::string_view part(std::string_view text, int start, int count) {
  if (count <= 0 || start < 1 || static_cast<size_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count));
}

uint16_t part_number(std::string_view text) {
  return static_cast<uint16_t>(text_to_number(text));
}

}  // namespace

FidoAddress parse_simple_address(std::string_view text) {
  text = text.substr(0, text.find('@'));
  int colon = position_of(text, ':');
  int slash = position_of(text, '/');
  int dot = position_of(text, '.');
  int length = static_cast<int>(text.size());
  FidoAddress address;
  address.zone = part_number(part(text, 1, colon - 1));
  address.net = part_number(part(text, colon + 1, slash - colon - 1));
  if (dot == 0) {
    // The usual short form zone:net/node names the node itself, point 0; taking the node
    // only up to a "." that is not there would address the net's host instead.
    address.node = slash == 0 ? 0 : part_number(part(text, slash + 1, length - slash));
    address.point = 0;
  } else {
    address.node = part_number(part(text, slash + 1, dot - slash - 1));
    address.point = part_number(part(text, dot + 1, length - dot));
  }
  return address;
}

bool read_full_address(std::string_view text, FidoAddress& address) {
  const size_t at = text.find('@');
  if (at != std::string_view::npos) {
    if (at + 1 == text.size()) return false;
    text = text.substr(0, at);
  }
  uint32_t parts[4] = {0, 0, 0, 0};
  const char separators[] = {':', '/', '.'};
  size_t part = 0;
  size_t digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      parts[part] = parts[part] * 10 + static_cast<uint32_t>(c - '0');
      if (parts[part] > 65535) return false;
      ++digits;
    } else if (part < 3 && c == separators[part] && digits > 0) {
      ++part;
      digits = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || part < 2) return false;
  address = FidoAddress{static_cast<uint16_t>(parts[0]), static_cast<uint16_t>(parts[1]),
                        static_cast<uint16_t>(parts[2]), static_cast<uint16_t>(parts[3])};
  return true;
}

}  // namespace quelp
