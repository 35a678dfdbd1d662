// Preparing a message definition for posting.
#include "config/outgoing_message.h"

#include "config/area_kind.h"
#include "config/area_list.h"
#include "config/msgid_serial.h"
#include "config/send_day.h"
#include "config/simple_address.h"
#include "support/charset.h"
#include "support/text_format.h"

namespace quelp {

namespace {

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string field(std::string_view text) {
  return cut_text(text, kOutgoingTextLength);
}

// The path with its last component in lower case. The tossers open a Squish base by its
// stem exactly, with lower-case extensions; the area list's words carry no case a tosser
// would have chosen, so a base made for it is named in lower case, as the tossers make
// theirs.
std::string with_lower_case_name(std::string path) {
  const size_t separator = path.find_last_of("\\/");
  for (size_t i = separator == std::string::npos ? 0 : separator + 1; i < path.size(); ++i) {
    path[i] = to_lower_char(path[i]);
  }
  return path;
}

}  // namespace

std::optional<IoFailure> prepare_outgoing_message(const GeneralSettings& settings,
                                                  const MessageDefinition& definition,
                                                  AreaList& areas, OutgoingMessage& message) {
  message.send_today = is_due_today(definition.send_date);
  message.is_netmail = contains(definition.area, "NETMAIL");
  message.from_name = field(definition.sender_name);
  message.orig_address = parse_simple_address(definition.sender_address);
  message.to_name = field(definition.recipient_name);
  message.dest_address = parse_simple_address(definition.recipient_address);
  message.msgid = field(definition.sender_address + " " + make_msgid_serial());
  message.subject = field(definition.subject);

  message.area = field(definition.area);
  message.area_missing = false;
  if (message.is_netmail) {
    message.base_path = field(settings.host_path + "NETMAIL\\");
    message.base_path_as_written = field(settings.host_path + "netmail\\");
    message.kind = BaseKind::kMsgDir;
  } else {
    std::string type;
    std::string area_path;
    std::string written_path;
    bool found = false;
    if (std::optional<IoFailure> failure =
            areas.look_up(settings.area_list_file, upper_case(definition.area), type, area_path,
                          found, &written_path)) {
      return failure;
    }
    message.base_path = field(area_base_path(settings.host_path, area_path));
    message.base_path_as_written = field(area_base_path(settings.host_path, written_path));
    message.kind = base_kind_of_area_type(type);
    if (message.kind == BaseKind::kSquish) {
      message.base_path_as_written = with_lower_case_name(message.base_path_as_written);
    }
    message.area_missing = area_path.empty();
  }

  std::string flags = upper_case(definition.flags);
  message.crash = contains(flags, "CRA");
  message.file_attach = contains(flags, "FAT");
  message.file_request = contains(flags, "FRQ");
  message.kill_file_sent = contains(flags, "KFS");

  for (size_t i = 0; i < kTextLineCount; ++i) {
    const std::string& line = definition.text_lines[i];
    // A line holding the bare word MSGTEXT came from a "MSGTEXT" key without a blank.
    message.text_lines[i] = upper_case(line) == "MSGTEXT" ? std::string() : line;
  }

  message.origin = field(cut_text(definition.origin, kOriginTextLength) + " (" +
                         definition.sender_address + ")");
  message.include_file = field(definition.include_file);
  message.tzutc = settings.tzutc;
  message.chrs = settings.chrs;
  // A converted message declares its set, unless CHRS of [General] names one already.
  if (definition.converted && message.chrs.empty()) {
    message.chrs = ftn_charset_name(definition.code_page) + " 2";
  }
  message.code_page = definition.converted ? definition.code_page : std::string();
  message.code_page_unknown = definition.code_page_unknown;
  message.unknown_code_page = definition.code_page_unknown ? definition.code_page : std::string();
  message.pid = settings.pid;
  return std::nullopt;
}

BaseLocation base_location(const OutgoingMessage& message) {
  return BaseLocation{message.kind, message.is_netmail, message.base_path,
                      message.base_path_as_written};
}

}  // namespace quelp
