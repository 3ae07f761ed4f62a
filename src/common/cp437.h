// Code page 437, the character set of the game's text: every byte has a
// glyph, shown on Unicode terminals as the matching code point.
#pragma once

#include <string>
#include <string_view>

namespace qd {

char32_t Cp437ToUnicode(unsigned char byte);
// The code page 437 byte of a code point, or -1 when it has none.
int UnicodeToCp437(char32_t code_point);
std::string Utf8Encode(char32_t code_point);
std::string Cp437ToUtf8(std::string_view bytes);
// The bytes a terminal acts on rather than shows: NUL, bell, backspace,
// tab, line feed, form feed, carriage return, escape and delete.
bool IsTerminalControl(unsigned char byte);

// Box-drawing and block characters as code page 437 bytes.
namespace cp437 {
inline constexpr char kLightShade = '\xB0';
inline constexpr char kMediumShade = '\xB1';
inline constexpr char kDarkShade = '\xB2';
inline constexpr char kFullBlock = '\xDB';
inline constexpr char kLowerHalf = '\xDC';
inline constexpr char kUpperHalf = '\xDF';
inline constexpr char kHorizontal = '\xC4';
inline constexpr char kVertical = '\xB3';
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleVertical = '\xBA';
inline constexpr char kDoubleTopLeft = '\xC9';
inline constexpr char kDoubleTopRight = '\xBB';
inline constexpr char kDoubleBottomLeft = '\xC8';
inline constexpr char kDoubleBottomRight = '\xBC';
inline constexpr char kTopLeft = '\xDA';
inline constexpr char kTopRight = '\xBF';
inline constexpr char kBottomLeft = '\xC0';
inline constexpr char kBottomRight = '\xD9';
}  // namespace cp437

}  // namespace qd
