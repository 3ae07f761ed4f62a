/*
 * Translates a CHARSET= value into a Charset, ignoring case, and turns a Charset back into the
 * name the sysop reads.
 */
#include "door/line/charset.h"

#include <string>

#include "common/text.h"

namespace qd {

std::optional<Charset> CharsetNamed(std::string_view value) {
  const std::string v = Upper(value);
  if (v == "AUTO") return Charset::kAuto;
  if (v == "UTF8" || v == "UTF-8") return Charset::kUtf8;
  if (v == "CP437") return Charset::kCp437;
  return std::nullopt;
}

const char* CharsetName(Charset charset) {
  switch (charset) {
    case Charset::kUtf8: return "UTF-8";
    case Charset::kAuto: return "AUTO";
    case Charset::kCp437: break;
  }
  // Reached for kCp437 and for any value outside the enum's cases.
  return "CP437";
}

}  // namespace qd
