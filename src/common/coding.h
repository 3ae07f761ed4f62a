// Little-endian field encoding of the record files. Every record is built
// and read field by field with these matched Put/Get pairs; no struct is
// ever written to disk as it lies in memory.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qd {

// One field of a fixed-length record: where it starts and how many bytes
// it takes. A layout is written as a chain, each field After the one
// before it, so the offsets follow from the sizes and the order alone; the
// encoder writes the fields in the same order and the decoder reads them
// at these offsets.
struct LayoutField {
  std::size_t offset;
  std::size_t size;
  constexpr std::size_t end() const { return offset + size; }
};
constexpr LayoutField FirstField(std::size_t size) { return {0, size}; }
constexpr LayoutField After(LayoutField previous, std::size_t size) { return {previous.end(), size}; }

void PutFixed16(std::string* dst, std::int16_t v);
void PutFixed32(std::string* dst, std::int32_t v);
void PutFixed64(std::string* dst, std::int64_t v);
// A text field: the first `width` bytes of `text`, filled with spaces on the
// right, never terminated.
void PutText(std::string* dst, std::string_view text, std::size_t width);

// Inline: a pass over a large record file reads a field of every record.
// On a little-endian host the field is the number as it lies: one load.
inline std::uint64_t GetLittleEndian(const char* p, int bytes) {
  std::uint64_t u = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&u, p, static_cast<std::size_t>(bytes));
  } else {
    for (int i = 0; i < bytes; ++i) u |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return u;
}
inline std::int16_t GetFixed16(const char* p) { return static_cast<std::int16_t>(GetLittleEndian(p, 2)); }
inline std::int32_t GetFixed32(const char* p) { return static_cast<std::int32_t>(GetLittleEndian(p, 4)); }
inline std::int64_t GetFixed64(const char* p) { return static_cast<std::int64_t>(GetLittleEndian(p, 8)); }
std::string GetText(const char* p, std::size_t width);

}  // namespace qd
