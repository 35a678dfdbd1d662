// MessageDefinition: one [MESSAGE-n] section of the configuration as typed, with its
// text lines ending in the end marker.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "config/general_settings.h"

namespace quelp {

// The message holds at most this many lines, the end marker included.
inline constexpr size_t kTextLineCount = 25;
inline constexpr size_t kTextLineLength = 80;
inline constexpr size_t kDefinitionTextLength = 255;
inline constexpr std::string_view kEndOfText = "END-OF-MSG-TEXT";
inline constexpr std::string_view kDefaultOrigin = "Brought to you by Quelp";

// Text lines of a message; index 0 is line 1.
using TextLines = std::array<std::string, kTextLineCount>;

struct MessageDefinition {
  std::string send_date;          // "SENDDATE", upper-cased
  std::string sender_name;        // "SENDERNAME"
  std::string sender_address;     // "SENDERADDRESS"
  std::string recipient_name;     // "RECNAME"
  std::string recipient_address;  // "RECADDRESS"
  std::string subject;            // "SUBJECT"
  std::string area;               // "AREA", upper-cased
  std::string flags;              // "FLAGS", upper-cased
  std::string origin;             // "ORIGIN"
  std::string include_file;       // "INCLUDE"
  // The character set the message is stored in: the section's "CODEPAGE", else the one
  // of [General], else CP437. `converted` when the typed texts (names, subject, origin,
  // text lines) were converted to it from UTF-8 before they were cut to their widths;
  // `code_page_unknown` when they were to be but the system knows no such set.
  std::string code_page;
  bool converted = false;
  bool code_page_unknown = false;
  // Every "MSGTEXT" line in file order up to the end marker; lines behind the marker
  // keep what an earlier message left there.
  TextLines text_lines;
};

// Reads [MESSAGE-n]; missing keys give their defaults. The
// settings' CHARSET and CODEPAGE decide the conversion; without settings none happens.
void read_message_definition(ConfigFile& config, uint8_t number, MessageDefinition& definition,
                             const GeneralSettings* settings = nullptr);

}  // namespace quelp
