// Reading one [MESSAGE-n] section.
#include "config/message_definition.h"

#include "support/charset.h"
#include "support/text_format.h"

namespace quelp {

// The code page and the conversion flag are settled before any typed text is read, because each
// such read depends on both.
void read_message_definition(ConfigFile& config, uint8_t number, MessageDefinition& definition,
                             const GeneralSettings* settings) {
  config.find_section("MESSAGE-" + long_to_text(number));

  definition.code_page = upper_case(optional_value(config, "CODEPAGE"));
  if (definition.code_page.empty() && settings != nullptr) {
    definition.code_page = upper_case(settings->code_page);
  }
  if (definition.code_page.empty()) definition.code_page = std::string(kDefaultCodePage);
  const bool wants_conversion = settings != nullptr && settings->converts_utf8();
  // When conversion is wanted, exactly one of the two flags becomes true; otherwise both stay
  // false. With an unknown set the typed texts stay unconverted, and code_page still holds the
  // name to report.
  definition.converted = wants_conversion && charset_known(definition.code_page);
  definition.code_page_unknown = wants_conversion && !definition.converted;
  config.set_utf8_lines(wants_conversion);

  // Typed text is converted before it is cut, so that the widths count stored bytes and
  // no cut lands inside a character.
  auto typed = [&definition](std::string text) {
    return definition.converted ? utf8_to_code_page(definition.code_page, text) : text;
  };
  auto value = [&config](std::string_view key, std::string_view default_value = "") {
    // The default steps in only when get_value gives no value; an empty string it does return
    // stays empty.
    return cut_text(config.get_value(key).value_or(std::string(default_value)),
                    kDefinitionTextLength);
  };
  auto typed_value = [&](std::string_view key, std::string_view default_value = "") {
    return cut_text(typed(config.get_value(key).value_or(std::string(default_value))),
                    kDefinitionTextLength);
  };
  definition.send_date = upper_case(value("SENDDATE"));
  definition.sender_name = typed_value("SENDERNAME");
  definition.sender_address = value("SENDERADDRESS");
  definition.recipient_name = typed_value("RECNAME");
  definition.recipient_address = value("RECADDRESS");
  definition.subject = typed_value("SUBJECT");
  definition.area = upper_case(value("AREA"));
  definition.flags = upper_case(value("FLAGS"));
  definition.origin = typed_value("ORIGIN", kDefaultOrigin);
  definition.include_file = value("INCLUDE");

  // next_value takes no key, so the key is set here before the loop.
  config.current_key = "MSGTEXT";
  config.rewind_section();
  for (size_t i = 0; i < kTextLineCount; ++i) {
    // Only 24 text lines fit: a longer text is cut there and still ends in the marker.
    if (i == kTextLineCount - 1) {
      definition.text_lines[i] = std::string(kEndOfText);
      break;
    }
    // Once the lines run out, the marker stands in for the missing value: two MSGTEXT lines fill
    // indexes 0 and 1, and index 2 gets the marker.
    definition.text_lines[i] =
        cut_text(typed(config.next_value().value_or(std::string(kEndOfText))), kTextLineLength);
    // A typed line equal to the marker, case included, ends the text as well.
    if (definition.text_lines[i] == kEndOfText) break;
  }
}

}  // namespace quelp
