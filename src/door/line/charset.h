// The character set a caller's terminal decodes: code page 437 (an ANSI-BBS
// terminal, the door's own set), UTF-8, or found out per caller at the
// start of the visit.
#pragma once

#include <optional>
#include <string_view>

namespace qd {

enum class Charset {
  kCp437,  // the door's bytes go out as they are
  kUtf8,   // the door's glyphs go out as UTF-8, the caller's keys come in as UTF-8
  kAuto,   // asked of the caller's terminal at start-up (charset_probe.h)
};

// The set a CHARSET= value names: "AUTO", "UTF8" (or "UTF-8"), "CP437", in
// any case; nothing for another text.
std::optional<Charset> CharsetNamed(std::string_view value);
// The set as the sysop reads it: "CP437", "UTF-8", "AUTO".
const char* CharsetName(Charset charset);

}  // namespace qd
