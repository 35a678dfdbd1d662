// The viewer's JSON: valid UTF-8 in which no control character stands raw, and from
// which every stored line can be rebuilt.
#include "tools/view/view_format.h"

#include <gtest/gtest.h>

#include <string>

#if QUELP_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace quelp {
namespace {

#if QUELP_HAVE_JSON

// The UTF-8 form of a code point below U+0800.
std::string utf8(unsigned c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

TEST(MessageJson, ControlCharactersAreEscapedAndTheTextKept) {
  // Every C0 control, DEL, every C1 control, and letters on both sides of them.
  std::vector<unsigned> points;
  for (unsigned c = 0; c < 0xA0; ++c) {
    if (c < 0x20 || c >= 0x7F || c == 'A' || c == 'z') points.push_back(c);
  }
  points.push_back(0xE9);
  for (unsigned c : points) {
    SCOPED_TRACE(c);
    MessageView view;
    view.subject = "a" + utf8(c) + "b";
    view.lines = {{"\x01"
                   "CHRS: LATIN-1 2",
                   true},
                  {view.subject, false}};
    const std::string json = message_json(view, true, true);
    for (size_t i = 0; i < json.size(); ++i) {
      const auto byte = static_cast<unsigned char>(json[i]);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "raw byte " << unsigned{byte};
      if (byte == 0xC2 && i + 1 < json.size()) {
        EXPECT_GE(static_cast<unsigned char>(json[i + 1]), 0xA0) << "raw C1 control";
      }
    }
    if (c >= 0x7F && c < 0xA0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      EXPECT_NE(json.find(std::string("\"subject\":\"a") + escape + "b\""), std::string::npos)
          << json;
    }
    // The control line keeps its ^A as the library writes it.
    EXPECT_NE(json.find("\"text\":[\"\\u0001CHRS: LATIN-1 2\""), std::string::npos) << json;
    const nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["subject"], view.subject);
    EXPECT_EQ(parsed["text"][1], view.subject);
  }
}

#endif

}  // namespace
}  // namespace quelp
