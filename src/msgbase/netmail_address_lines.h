// The address control lines of a netmail message (INTL, FMPT, TOPT), written into its
// text by a *.MSG directory and into its control information by a Squish base as its
// addresses are set; and the same lines for the preview of either.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/fido_address.h"

namespace quelp {

// The lines, ^A first, without the line end.
std::string topt_line(uint16_t point);
std::string fmpt_line(uint16_t point);
std::string intl_line(const FidoAddress& dest, const FidoAddress& orig);

enum class AddressSide { kDestination, kOrigin };
// The address lines a netmail's text gets when one of its addresses is set, the other
// as set so far: TOPT (for the destination) or FMPT (for the origin) when that address
// is a point, then INTL once the other address has a zone.
std::vector<std::string> netmail_address_lines(AddressSide side, const FidoAddress& dest,
                                               const FidoAddress& orig);

}  // namespace quelp
