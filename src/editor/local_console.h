// Drawing on the sysop's local screen only, as the sysop's tools do: they run
// with no caller, so nothing here goes to the line.
#pragma once

#include <string>

#include "door/screen.h"

namespace qd {

// Writes `text` at (row, col) in the colours, one cell per byte (every byte
// shown as its glyph, nothing acted on), cut at column 80; the cursor ends
// after the text.
void LocalPrint(const std::string& text, int row, int col, int fg, int bg);
// The whole screen blank in light grey on black, the cursor at the top left.
void ClearLocalScreen();
// A screen of the screen library on the local screen, optionally after
// clearing it: colour, blank-run and position codes are obeyed, macro
// fields are printed as they stand.
void ShowLocalScreen(Screen screen, bool clear_first);

// Holds a closing message on the screen until the sysop presses a key, for at
// most ten seconds: the terminal is given back when the program ends, and
// the last screen goes with it.
void LetTheSysopRead();

// `text` as it fits a field of `width` cells: filled with spaces, or, when
// longer (blanks at its end do not count), its first cells with "»" in the
// last one to show that more follows.
std::string FitField(const std::string& text, int width);

}  // namespace qd
