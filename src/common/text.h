// Text helpers shared by every subsystem: trimming and name keys, the one
// number reader, and the small texts the screens show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/date.h"

namespace qd {

std::string Trim(std::string_view s);       // spaces at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string Upper(std::string_view s);      // ASCII letters only
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Names (players, BBSes, the sysop) compare trimmed and upper-cased.
std::string NameKey(std::string_view s);
// A player's name is kept in a field of this many characters (the player
// record's): a caller's name is cut to it when it is read.
inline constexpr std::size_t kPlayerNameWidth = 30;
// `name` without spaces at either end, cut to kPlayerNameWidth.
std::string PlayerNameOf(std::string_view name);
// Whether NameKey(a) == NameKey(b), compared where the names lie (a text
// field inside a record's bytes) without building either key. Inline: a
// caller's lookup compares a name of every record of the player file.
inline bool SameName(std::string_view a, std::string_view b) {
  // After the leading spaces, walk both names while they agree: the trimmed
  // names are equal exactly when what is left of each is only spaces. Two
  // different names usually part at their first letter, so a record that
  // is not the caller's costs a comparison or two.
  std::size_t i = 0, j = 0;
  while (i < a.size() && a[i] == ' ') ++i;
  while (j < b.size() && b[j] == ' ') ++j;
  for (; i < a.size() && j < b.size() && UpperAscii(a[i]) == UpperAscii(b[j]); ++i, ++j) {
  }
  while (i < a.size() && a[i] == ' ') ++i;
  while (j < b.size() && b[j] == ' ') ++j;
  return i == a.size() && j == b.size();
}
// A hash of NameKey(s), computed in place: names that are the same by
// SameName hash alike.
std::uint64_t NameHash(std::string_view s);

// The one number reader for text: leading spaces allowed, an optional sign,
// digits with an optional fraction; text that is no number reads 0; a
// fraction rounds to the nearest integer, halves to the even neighbour.
// Values beyond the 64-bit range are clamped.
std::int64_t ReadNumber(std::string_view s);
// The same, clamped to the 16-bit signed range as the game's counters are.
std::int16_t ReadNumber16(std::string_view s);
// Integer division rounded half to even (screen columns from text lengths).
std::int64_t RoundHalfEvenDiv(std::int64_t num, std::int64_t den);

// `value` with spaces before it to `width` characters (longer: as it is).
std::string RightAligned(std::string_view value, int width);

// A count and its noun for the sysop's reports: "1 player", "2 players".
std::string Plural(std::int64_t n, const char* one);

// `text` without the UTF-8 byte-order mark that some editors put at the
// start of a text file.
std::string_view WithoutByteOrderMark(std::string_view text);

// Whether a byte of text from outside could drive a terminal rather than
// show a glyph: the control characters (below 32, and 127) and the bytes
// 0x80 to 0x9F, which terminals with 8-bit controls read as controls (0x9B
// is their CSI, the start of an escape sequence). Code page 437's glyphs
// from 0xA0 up are text.
inline bool IsControlByte(unsigned char c) { return c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F); }
// Replaces the control bytes (IsControlByte) by "." so that text from
// outside can never drive a terminal.
std::string Harmless(std::string_view s);
// `s` without its control bytes (IsControlByte): the texts of the drop file
// and the configuration, which the game shows, logs and stores.
std::string WithoutControls(std::string_view s);

// "1,234,567"; the sign stays out of the grouping ("-1,234", "-123").
std::string GroupThousands(std::string_view digits);
// 1st, 2nd, 3rd, 4th ... 31st; empty outside 1..31.
std::string OrdinalDay(int day);
// "January".."December"; empty for other numbers.
std::string MonthName(int month);
// `lead` spaces (plus 2 for 1-9, 1 for 10-99), the number, ".", `trail` spaces.
std::string RankLabel(int n, int lead, int trail);
// Serial day number: 1 January 1991 is day 1 (16-bit arithmetic).
std::int16_t DayNumberOf(const Date& d);

}  // namespace qd
