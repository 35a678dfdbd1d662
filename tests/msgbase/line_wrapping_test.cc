// The shared word-wrapping reader on a plain text: where lines break, what is dropped,
// and the continued-line flag.
#include "msgbase/line_wrapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelp {
namespace {

// A whole text as the source; at its end when every character is taken.
class TextSource : public WrapSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  bool at_end() override { return position_ >= static_cast<int64_t>(text_.size()); }
  char take() override { return text_[static_cast<size_t>(position_++)]; }
  int64_t position() override { return position_; }
  void set_position(int64_t position) override { position_ = position; }

 private:
  std::string text_;
  int64_t position_ = 0;
};

TEST(ReadWrappedLine, BreaksCutsAndDrops) {
  const struct {
    std::string text;
    uint16_t width;
    std::vector<std::string> lines;
    std::vector<bool> continued;
  } cases[] = {
      {"one two three four\r", 10, {"one two ", "three ", "four"}, {true, true, false}},
      {"abcdefghij klm\r", 10, {"abcdefghij", "klm"}, {true, false}},
      {"abcdefghij  klm\r", 10, {"abcdefghij", " klm"}, {true, false}},
      {std::string("a\nb\x8D"
                   "c\0d\r",
                   8),
       10,
       {"abcd"},
       {false}},
      {"short\r\rafter\r", 79, {"short", "", "after"}, {false, false, false}},
      {"  two leading\r", 10, {"  two ", "leading"}, {true, false}},
      {"one  two three", 8, {"one  ", "two ", "three"}, {true, true, true}},
      {"no end but blank ", 16, {"no end but ", "blank "}, {true, true}},
      {"abc def", 7, {"abc def"}, {true}},
      {"abc def", 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " width " + std::to_string(c.width));
    TextSource source(c.text);
    bool continues = false;
    std::vector<std::string> lines;
    std::vector<bool> continued;
    for (int guard = 0; guard < 20 && !source.at_end() && c.width > 0; ++guard) {
      lines.push_back(read_wrapped_line(source, c.width, continues));
      continued.push_back(continues);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(continued, c.continued);
  }
}

// Where the source runs out the line is never broken, although the width is reached.
TEST(ReadWrappedLine, NoBreakAtTheEndOfTheSource) {
  TextSource source("ab cd");
  bool continues = false;
  EXPECT_EQ(read_wrapped_line(source, 5, continues), "ab cd");
  EXPECT_TRUE(source.at_end());
}

}  // namespace
}  // namespace quelp
