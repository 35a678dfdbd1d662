// Reading one [MESSAGE-n] section.
#include "config/message_definition.h"

#include "support/text_format.h"

namespace quelp {

void read_message_definition(ConfigFile& config, uint8_t number, MessageDefinition& definition) {
  config.error = false;
  config.find_section("MESSAGE-" + long_to_text(number));

  auto value = [&config](std::string_view key, std::string_view default_value = "") {
    return cut_text(config.get_value(key, default_value), kDefinitionTextLength);
  };
  definition.send_date = upper_case(value("SENDDATE"));
  definition.sender_name = value("SENDERNAME");
  definition.sender_address = value("SENDERADDRESS");
  definition.recipient_name = value("RECNAME");
  definition.recipient_address = value("RECADDRESS");
  definition.subject = value("SUBJECT");
  definition.area = upper_case(value("AREA"));
  definition.flags = upper_case(value("FLAGS"));
  definition.origin = value("ORIGIN", kDefaultOrigin);
  definition.include_file = value("INCLUDE");

  config.current_key = "MSGTEXT";
  config.rewind_section();
  for (size_t i = 0; i < kTextLineCount; ++i) {
    // Only 24 text lines fit: a longer text is cut there and still ends in the marker.
    if (i == kTextLineCount - 1) {
      definition.text_lines[i] = std::string(kEndOfText);
      break;
    }
    definition.text_lines[i] = cut_text(config.next_value(kEndOfText), kTextLineLength);
    if (definition.text_lines[i] == kEndOfText) break;
  }
}

}  // namespace quelp
