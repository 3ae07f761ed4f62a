// UTF-8 helpers shared by the harness's own files.
#pragma once

#include <string>
#include <string_view>

namespace qd::test {

void AppendUtf8(std::string& out, char32_t c);
// Malformed sequences decode as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace qd::test
