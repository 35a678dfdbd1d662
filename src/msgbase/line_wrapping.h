// Word-wrapped reading of a message body, one line at a time, shared by every kind of
// base: each base hands over its characters through a WrapSource.
#pragma once

#include <cstdint>
#include <string>

namespace quelp {

// The characters of a body as a base hands them to the wrapper, and the reading position
// the wrapper goes back to when it breaks a line after a blank.
class WrapSource {
 public:
  virtual ~WrapSource() = default;
  // No character is left to take: the body ends, or the part of it the base has at hand.
  virtual bool at_end() = 0;
  // Takes the next character.
  virtual char take() = 0;
  virtual int64_t position() = 0;
  virtual void set_position(int64_t position) = 0;
};

// Reads one line of at most width characters. A CR ends the line; NUL, LF and the soft CR
// (0x8D) are dropped. When the width is reached and the source is not at its end, the line
// is broken after its last blank and reading resumes behind that blank; a line without a
// blank is cut at the width. On entry line_continues says that the previous line was
// broken, and then one blank at the start of this line is dropped (the one at which it was
// broken); on return it says that this line did not end with a CR.
std::string read_wrapped_line(WrapSource& source, uint16_t width, bool& line_continues);

}  // namespace quelp
