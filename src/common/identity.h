// The game's identity values, read by the door kit, the screen library's
// macros and the logs.
#pragma once

namespace qd {

inline constexpr const char* kTitle = "Quorrel Draw";
inline constexpr const char* kBaseName = "QUORR-DR";
inline constexpr const char* kVersion = "2.4";
inline constexpr const char* kShortCode = "QD";
inline constexpr const char* kNotice = "(C) Quorrel Draw developers, all rights reserved";

}  // namespace qd
