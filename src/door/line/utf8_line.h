// A caller whose terminal speaks UTF-8 (the "UTF8" switch): the door's code
// page 437 output goes out as UTF-8, glyph by glyph, and what the caller
// types comes in as code page 437.
#pragma once

#include <string>
#include <string_view>

#include "door/line/line_wrapper.h"

namespace qd {

// The door's output for a UTF-8 terminal: ASCII text, the sequences and the
// bytes a terminal acts on (IsTerminalControl) stay as they are; every other
// byte is a code page 437 glyph, the control range included (a heart for 3,
// a spade for 6), and becomes its UTF-8 form.
std::string Cp437OutputToUtf8(std::string_view bytes);

// Reads UTF-8 one byte at a time and gives code page 437 keys. ASCII comes
// through as it is. A whole sequence gives its code page 437 byte, or "?"
// when the character has none or is the glyph of a control code (the
// controls themselves arrive as ASCII). A broken sequence (a stray
// continuation byte, a sequence cut short, an overlong or impossible one)
// gives a single "?", and the byte that broke it is read afresh.
class Utf8KeyDecoder {
 public:
  std::string Feed(unsigned char byte);

 private:
  // The code point of the sequence just completed, as a key.
  std::string Complete() const;
  int need_ = 0;         // continuation bytes still to come
  int length_ = 0;       // bytes of the sequence in all
  char32_t point_ = 0;
};

class Utf8Line : public LineWrapper {
 public:
  using LineWrapper::LineWrapper;

 protected:
  std::string Incoming(unsigned char byte) override { return decoder_.Feed(byte); }
  std::string Outgoing(const std::string& bytes) override { return Cp437OutputToUtf8(bytes); }

 private:
  Utf8KeyDecoder decoder_;
};

}  // namespace qd
