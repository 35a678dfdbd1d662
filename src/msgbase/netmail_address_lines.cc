// The netmail address lines.
#include "msgbase/netmail_address_lines.h"

#include "msgbase/message_writer.h"
#include "support/text_format.h"

namespace quelp {

// Builds the ^A lines that carry a netmail's points and full addresses, choosing them by which
// address was just set.
std::string topt_line(uint16_t point) {
  return std::string(1, kSoh) + "TOPT " + long_to_text(point);
}

std::string fmpt_line(uint16_t point) {
  return std::string(1, kSoh) + "FMPT " + long_to_text(point);
}

std::string intl_line(const FidoAddress& dest, const FidoAddress& orig) {
  return std::string(1, kSoh) + "INTL " + format_address_3d(dest) + " " + format_address_3d(orig);
}

std::vector<std::string> netmail_address_lines(AddressSide side, const FidoAddress& dest,
                                               const FidoAddress& orig) {
  std::vector<std::string> lines;
  const bool to_side = side == AddressSide::kDestination;
  const FidoAddress& set = to_side ? dest : orig;
  const FidoAddress& other = to_side ? orig : dest;
  // Point 0 gets no line; a destination with point 7 gives "TOPT 7".
  if (set.point != 0) lines.push_back(to_side ? topt_line(set.point) : fmpt_line(set.point));
  // While the other address is unset its zone is 0, so the first address set adds no INTL with a
  // half-empty pair; the second adds it, destination first whichever side was set.
  if (other.zone != 0) lines.push_back(intl_line(dest, orig));
  return lines;
}

}  // namespace quelp
