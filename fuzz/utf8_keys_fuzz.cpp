// What a UTF-8 caller types, read one byte at a time into code page 437
// keys, and the door's output sent as UTF-8 and read back.
#include <cstdint>

#include "door/line/utf8_line.h"
#include "fuzz_support.h"

using namespace qd;

namespace {

bool IsControl(unsigned char b) { return b < 32 || b == 127; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::Bytes(data, size);

  // 1. Never more keys than bytes, and a control key only where the caller
  // typed that control: no broken or odd sequence turns into one.
  Utf8KeyDecoder decoder;
  std::string keys;
  for (char b : bytes) keys += decoder.Feed(static_cast<unsigned char>(b));
  fuzz::Check(keys.size() <= bytes.size(), "the decoder made keys");
  std::string typed_controls, key_controls;
  for (char b : bytes)
    if (IsControl(static_cast<unsigned char>(b))) typed_controls += b;
  for (char k : keys)
    if (IsControl(static_cast<unsigned char>(k))) key_controls += k;
  fuzz::Check(key_controls == typed_controls, "a control key the caller did not type");

  // 2. The door's glyphs sent as UTF-8 come back as the same bytes.
  std::string glyphs;
  for (char b : bytes)
    if (!IsControl(static_cast<unsigned char>(b))) glyphs += b;
  Utf8KeyDecoder back;
  std::string returned;
  for (char b : Cp437OutputToUtf8(glyphs)) returned += back.Feed(static_cast<unsigned char>(b));
  fuzz::Check(returned == glyphs, "a glyph did not survive UTF-8 and back");
  return 0;
}
