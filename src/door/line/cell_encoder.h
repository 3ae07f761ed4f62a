// The bytes that bring the caller's terminal from what it shows to what it
// is to show: only the cells that differ, reached with the cheapest cursor
// moves (a position, moves up, down, right or left, carriage return and
// line feed, or writing over a few unchanged cells when that is shorter)
// and coloured with the shortest colour changes from the colours in force.
// A row whose rest is blank on black may be erased to its end.
#pragma once

#include <cstdint>
#include <string>

#include "door/line/terminal_model.h"

namespace qd {

// Appends to `out` the bytes that make every cell `want` knows show on
// `shown` (rows 1 to 24; nothing is written below the rows every terminal
// has), and `shown` takes them. Only the rows in `rows` (bit row - 1) are
// compared: the others must already agree. Both must be trackable, or
// `shown` may know nothing (a repaint): it then starts with a clear when
// `want` knows every cell, and every row is compared.
void EncodeChangedCells(TerminalModel& shown, const TerminalModel& want, std::uint32_t rows, std::string* out);
// Appends the move that puts `shown`'s cursor where `want`'s is, and, with
// `colours`, the colour change to `want`'s colours.
void EncodeCursor(TerminalModel& shown, const TerminalModel& want, bool colours, std::string* out);

}  // namespace qd
