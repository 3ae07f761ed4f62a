// The door's screen writer: every operation changes the grid of the local
// console and hands the change to the viewers (viewer.h): the caller's line
// (unless the door is local-only), the sysop's terminal, watchers.
#pragma once

#include <cstdint>
#include <string>

#include "common/colours.h"
#include "common/date.h"
#include "door/console/key.h"
#include "door/console/viewer.h"

namespace qd {

struct TerminalState {
  bool local_only = false;          // nothing is sent to the line
  std::int16_t display_mode = kUnknownDisplay;        // or kColourDisplay, kMonoDisplay
  std::int16_t local_display_kind = kColourDisplay;  // kMonoDisplay: a monochrome console
  std::int16_t foreground = 7;
  std::int16_t background = 0;
  Key last_key;                     // the newest key a wait or a hot-key screen took
  bool hot_key_mode = false;
  std::string hot_keys;             // the characters that stop a screen in hot-key mode
  bool end_after_screen = false;    // the next screen shown ends the program (screen.h)
};

TerminalState& Terminal();  // the run's (run_state.h)
// A caller is on the line: output goes there too and keys come from it.
bool CallerConnected();
// The colour/mono switch: flips the display mode and returns the new one.
std::int16_t SwitchDisplayMode();

// The check the writer makes before output may go to the caller: the
// carrier's (carrier.h), which ends the visit when the caller has gone.
// Installed when the program starts; without it the writer only writes.
void SetCarrierCheck(void (*check)());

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

// Today's date from the clock, its days in the month and its day number.
Date Today();
int DaysInMonth();
std::int16_t DayNumber();

}  // namespace qd
