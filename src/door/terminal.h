// The door's screen writer: every operation changes the grid of the local
// console and hands the change to the viewers (viewer.h): the caller's line
// (unless the door is local-only), the sysop's terminal, watchers. Before
// output may go to the caller it checks the carrier (CheckCarrier,
// line_control.h): when the caller has gone, the visit ends there, before
// anything more is written.
#pragma once

#include <cstdint>
#include <string>

#include "common/colours.h"
#include "common/date.h"
#include "door/console/viewer.h"
#include "door/line/line.h"
#include "door/terminal_state.h"

namespace qd {

// A caller is on the line: output goes there too and keys come from it.
bool CallerConnected();
// The caller's line while a caller is connected, otherwise nothing.
Line* ConnectedCallerLine();
// The caller's terminal may have lost track of its screen (after the
// chat): the next flush sends everything the caller is to see.
void RepaintCallerScreen();
// The colour/mono switch: flips the display mode and returns the new one.
std::int16_t SwitchDisplayMode();

void SetColours(int fg, int bg);
// Clears the text window (rows 1 to 23 while the status line shows) in
// background `bg` (kUnchanged: the current one); the cursor goes to the
// window's top left.
void ClearWindow(int bg);
// A fresh page: the text window cleared on black, the cursor at row 1,
// column 1.
void ClearScreen();
// Writes `text` at (row, col) (row <= 0: at the current position) in the
// colours (negative: unchanged); line_end 1 ends the line.
void PrintAt(const std::string& text, int row, int col, int fg, int bg, int line_end = 0);
void PrintHere(const std::string& text, int fg, int bg);
void EraseLines(int first, int col, int last);
void ScrollWindow(int top, int left, int bottom, int right, int lines, int fill_colour);
// Hands the viewers a change whose grid side the caller has made itself
// (the echo of a typed key, the chat), after checking the carrier.
void AnnounceChange(const ScreenChange& change);
// Writes text that holds ANSI sequences (the title file): the grid renders
// it as the caller's terminal will.
void WriteAnsiText(const std::string& text);

// Today's date from the clock, its days in the month and its day number.
Date Today();
int DaysInMonth();
std::int16_t DayNumber();

}  // namespace qd
