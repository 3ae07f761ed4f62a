// The text-mode colour numbers the scores screens, the bulletins and the
// menus write in.
#pragma once

namespace qd::colour {

inline constexpr int kUnchanged = -1;
inline constexpr int kBlack = 0;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kBrown = 6;
inline constexpr int kGrey = 7;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
// As a foreground, clears the screen.
inline constexpr int kClear = 16;

}  // namespace qd::colour
