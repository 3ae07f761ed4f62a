// The sixteen text-mode colour numbers the game writes in, in the PC order,
// and the caller's display modes.
#pragma once

#include <cstdint>

namespace qd {

namespace colour {

inline constexpr int kUnchanged = -1;
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

}  // namespace colour

// How the caller's screen shows colours (WriterState::display_mode), and
// what the sysop's console can show (local_display_kind: colour or mono).
inline constexpr std::int16_t kUnknownDisplay = 0;  // the drop file did not say colour
inline constexpr std::int16_t kColourDisplay = 1;
inline constexpr std::int16_t kMonoDisplay = 2;

// The display mode the colour/mono switch gives.
inline constexpr std::int16_t OtherDisplayMode(std::int16_t mode) {
  return mode == kMonoDisplay ? kColourDisplay : kMonoDisplay;
}

}  // namespace qd
