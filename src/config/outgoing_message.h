// OutgoingMessage: a message definition made ready for posting: due or not, where its
// base lies and of which type, addresses, flags, MSGID, origin and text.
#pragma once

#include <optional>
#include <string>

#include "bases/base_location.h"
#include "config/area_list.h"
#include "config/general_settings.h"
#include "config/message_definition.h"
#include "support/fido_address.h"

namespace quelp {

inline constexpr size_t kOriginTextLength = 50;
inline constexpr size_t kOutgoingTextLength = 255;

struct OutgoingMessage {
  bool send_today = false;
  bool is_netmail = false;            // the area contains "NETMAIL"
  BaseKind kind = BaseKind::kMsgDir;  // from the area's type text; *.MSG for netmail
  std::string from_name;
  FidoAddress orig_address;
  std::string to_name;
  FidoAddress dest_address;
  std::string subject;
  bool crash = false;           // FLAGS "CRA"
  bool file_attach = false;     // FLAGS "FAT"
  bool file_request = false;    // FLAGS "FRQ"
  bool kill_file_sent = false;  // FLAGS "KFS"
  std::string msgid;            // sender address, a blank, eight hexadecimal digits
  std::string origin;           // origin cut to 50, " (", sender address, ")"
  std::string include_file;
  std::string base_path;
  // base_path in the case the area list writes it (the netmail directory as "netmail"):
  // the name a base still to be made gets; the run itself posts through base_path.
  std::string base_path_as_written;
  TextLines text_lines;
  // The echo area named by "AREA" (upper case) and whether the area list gave no path
  // for it (tag not listed, or an empty tag that matched an empty line): such a message
  // is not posted.
  std::string area;
  bool area_missing = false;
  // Control lines of the optional [General] keys, written after the MSGID line.
  bool tzutc = false;  // TZUTC with the local offset from UTC
  std::string chrs;    // CHRS with this value; none when empty
  bool pid = false;    // PID naming the program
  // With CHARSET UTF-8: the set the include file's lines are converted to (the typed
  // texts already are); empty when nothing is converted. `code_page_unknown` names a set
  // the system cannot convert to: such a message is not posted.
  std::string code_page;
  bool code_page_unknown = false;
  std::string unknown_code_page;  // the name, for the console line
};

// Fills message from the definition, looking echo areas up in the area list (whether the
// message is due or not). An area list that cannot be read gives the failure.
[[nodiscard]] std::optional<IoFailure> prepare_outgoing_message(const GeneralSettings& settings,
                                                                const MessageDefinition& definition,
                                                                AreaList& areas,
                                                                OutgoingMessage& message);

// The message's base: its kind, path and the path as the area list writes it.
BaseLocation base_location(const OutgoingMessage& message);

}  // namespace quelp
