// Little-endian field encoding of the record files. Every record is built
// and read field by field with these matched Put/Get pairs; no struct is
// ever written to disk as it lies in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qd {

void PutFixed16(std::string* dst, std::int16_t v);
void PutFixed32(std::string* dst, std::int32_t v);
void PutFixed64(std::string* dst, std::int64_t v);
// A text field: the first `width` bytes of `text`, filled with spaces on the
// right, never terminated.
void PutText(std::string* dst, std::string_view text, std::size_t width);

std::int16_t GetFixed16(const char* p);
std::int32_t GetFixed32(const char* p);
std::int64_t GetFixed64(const char* p);
std::string GetText(const char* p, std::size_t width);

}  // namespace qd
