// Output to both screens: every operation writes to the local console and,
// unless the door is local-only, sends the same text with ANSI sequences to
// the caller's line.
#pragma once

#include <cstdint>
#include <string>

#include "common/colours.h"
#include "common/date.h"

namespace qd {

struct TerminalState {
  bool local_only = false;          // nothing is sent to the line
  std::int16_t display_mode = kUnknownDisplay;        // or kColourDisplay, kMonoDisplay
  std::int16_t local_display_kind = kColourDisplay;  // kMonoDisplay: a monochrome console
  std::int16_t foreground = 7;
  std::int16_t background = 0;
  std::string last_key;
  bool hot_key_mode = false;
  std::string hot_keys;
};

TerminalState& Terminal();
void ResetTerminal();
// A caller is on the line: output goes there too and keys come from it.
bool CallerConnected();
// The colour/mono switch: flips the display mode and returns the new one.
std::int16_t SwitchDisplayMode();

void SetColours(int fg, int bg);
// Writes `text` at (row, col) (row <= 0: at the current position) in the
// colours (negative: unchanged); line_end 1 ends the line.
void PrintAt(const std::string& text, int row, int col, int fg, int bg, int line_end = 0);
void PrintHere(const std::string& text, int fg, int bg);
void EraseLines(int first, int col, int last);
void ScrollWindow(int top, int left, int bottom, int right, int lines, int fill_colour);
void ShowTitleFile();
// Sends bytes to the caller as they stand, after checking the carrier
// (nothing in local-only mode). The chat's echoes go this way.
void SendToCaller(const std::string& bytes);

// Today's date from the clock, its days in the month and its day number.
Date Today();
int DaysInMonth();
std::int16_t DayNumber();

}  // namespace qd
