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
// Names (players, BBSes, the sysop) compare trimmed and upper-cased.
std::string NameKey(std::string_view s);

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

// `text` without the UTF-8 byte-order mark that some editors put at the
// start of a text file.
std::string_view WithoutByteOrderMark(std::string_view text);

// Replaces control characters (below 32, and 127) by "." so that text from
// outside can never drive a terminal.
std::string Harmless(std::string_view s);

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
