/*
 * Converts between the door's code page 437 bytes and UTF-8. Output goes through a 256-entry table
 * of UTF-8 forms built on first use. Input goes through a byte-at-a-time decoder whose need_,
 * length_ and point_ carry a sequence across calls until Complete maps it to one code page 437
 * byte.
 */
#include "door/line/utf8_line.h"

#include <array>

#include "common/cp437.h"

namespace qd {
namespace {

constexpr char kNoForm = '?';

// Every byte's UTF-8 form, worked out once.
const std::array<std::string, 256>& Utf8Forms() {
  static const std::array<std::string, 256> forms = [] {
    std::array<std::string, 256> f;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      f[b] = IsTerminalControl(byte) || (b >= 32 && b < 127) ? std::string(1, static_cast<char>(b))
                                                               : Utf8Encode(Cp437ToUnicode(byte));
    }
    return f;
  }();
  return forms;
}

}  // namespace

std::string Cp437OutputToUtf8(std::string_view bytes) {
  const std::array<std::string, 256>& forms = Utf8Forms();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Printable ASCII is appended as is, skipping the table's string copy.
    if (b >= 32 && b < 127) out += c;
    else out += forms[b];
  }
  return out;
}

std::string Utf8KeyDecoder::Feed(unsigned char byte) {
  if (need_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      point_ = (point_ << 6) | (byte & 0x3F);
      if (--need_ > 0) return "";
      return Complete();
    }
    need_ = 0;
    // The byte that broke the sequence is read afresh: C3 then 41 gives "?A".
    return std::string(1, kNoForm) + Feed(byte);
  }
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  if (byte >= 0xC2 && byte <= 0xDF) {
    need_ = 1;
    point_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    need_ = 2;
    point_ = byte & 0x0F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    need_ = 3;
    point_ = byte & 0x07;
  } else {
    return std::string(1, kNoForm);  // a continuation byte or a lead byte UTF-8 never uses
  }
  // Two-byte overlongs never start, since C0 and C1 are refused above; length_ lets Complete catch
  // longer ones.
  length_ = need_ + 1;
  return "";
}

std::string Utf8KeyDecoder::Complete() const {
  // E0 80 80 builds point 0 with length 3: overlong, so "?".
  const bool overlong = (length_ == 3 && point_ < 0x800) || (length_ == 4 && point_ < 0x10000);
  const bool impossible = (point_ >= 0xD800 && point_ <= 0xDFFF) || point_ > 0x10FFFF;
  const int b = overlong || impossible ? -1 : UnicodeToCp437(point_);
  // Catches -1, control-code glyphs and 127 alike.
  if (b < 32 || b == 127) return std::string(1, kNoForm);
  return std::string(1, static_cast<char>(b));
}

}  // namespace qd
