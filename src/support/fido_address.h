// FidoNet addresses: the four-number record and its text forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quelp {

struct FidoAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;

  bool is_empty() const { return zone == 0 && net == 0 && node == 0 && point == 0; }
  bool operator==(const FidoAddress&) const = default;
};

// zone:net/node, and ".point" when the point is not 0.
std::string format_address(const FidoAddress& address);
// zone:net/node; the point is never written.
std::string format_address_3d(const FidoAddress& address);
// Parses "zone:net/node.point@domain" with missing parts taken from defaults (the
// point never is). Always fills result; false when a zone, net or node part is no number.
bool parse_address(std::string_view text, const FidoAddress& defaults, FidoAddress& result);

}  // namespace quelp
