/*
 * Writes the record fields that coding.h reads back: integers as little-endian bytes, texts cut or
 * space-padded to their width.
 */
#include "common/coding.h"

namespace qd {
namespace {

template <typename T>
void PutLittleEndian(std::string* dst, T v, int bytes) {
  // A negative value keeps its two's complement bits, so -2 at two bytes is written FE FF.
  auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < bytes; ++i) dst->push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

void PutFixed16(std::string* dst, std::int16_t v) { PutLittleEndian(dst, v, 2); }
void PutFixed32(std::string* dst, std::int32_t v) { PutLittleEndian(dst, v, 4); }
void PutFixed64(std::string* dst, std::int64_t v) { PutLittleEndian(dst, v, 8); }

void PutText(std::string* dst, std::string_view text, std::size_t width) {
  std::string_view cut = text.substr(0, width);
  dst->append(cut);
  // Cannot underflow, since the cut is at most width: "Bob" at width 5 becomes "Bob  ".
  dst->append(width - cut.size(), ' ');
}

std::string GetText(const char* p, std::size_t width) { return std::string(p, width); }

}  // namespace qd
