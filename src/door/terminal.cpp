#include "door/terminal.h"

#include <algorithm>

#include "common/colours.h"
#include "common/text.h"
#include "door/ansi.h"
#include "door/config.h"
#include "door/keys.h"
#include "door/line/line_viewer.h"
#include "door/line_control.h"
#include "door/platform.h"

namespace qd {

using namespace colour;

bool CallerConnected() { return !TheWriterState().local_only; }

Line* ConnectedCallerLine() { return CallerConnected() ? ThePlatform().line : nullptr; }

void RepaintCallerScreen() { TheLineViewer().Repaint(); }

namespace {

// Hands a change made on the console's grid to the caller's line first
// (the writer's own viewer, which sends while a caller is connected), then
// to the viewers in the list.
void Show(const ScreenChange& change) {
  TheLineViewer().Show(change, TheConsole());
  ShowChange(change, TheConsole());
}

// Mono terminals keep the sequences but only black, grey and white.
void MapMono(int* f, int* b) {
  if (*f >= 0) {
    if (*f == 0) *f = (*b == 7) ? 0 : 7;
    else if (*f >= 1 && *f <= 7) *f = 7;
    else if (*f >= 9 && *f <= 15) *f = 15;
  }
  if (*b >= 0 && *b <= 6) *b = 0;
}

// A monochrome console shows black, grey and white only; a background
// means black on light grey.
void SetMonochromeConsoleColours(int f, int b) {
  Console& con = TheConsole();
  int fg = con.Foreground(), bg = con.Background();
  bool reverse = f >= 0 && b > 0;
  if (reverse) {
    fg = 0;
    bg = 7;
  } else if (f >= 0) {
    fg = f == 0 ? 0 : (f <= 7 ? 7 : (f == 8 ? 8 : 15));
  }
  // The reverse pair stays: a dark background would leave black on black.
  if (b >= 0 && !reverse) bg = b == 7 ? 7 : 0;
  con.SetColours(fg, bg);
}

}  // namespace

std::int16_t SwitchDisplayMode() {
  WriterState& t = TheWriterState();
  t.display_mode = OtherDisplayMode(t.display_mode);
  return t.display_mode;
}

namespace {

// Sets the colours; with `clear`, then clears the text window in the
// background set (the foreground stays).
void ChangeColours(int f, int b, bool clear) {
  WriterState& t = TheWriterState();
  Console& con = TheConsole();
  if (t.display_mode == kMonoDisplay) MapMono(&f, &b);
  if (f >= 0 && f <= 15) {
    con.SetColours(f, con.Background());
    t.foreground = static_cast<std::int16_t>(f);
  }
  // Normal-intensity colours and the clear reset the caller's background:
  // the current one is restated with them.
  if ((clear || (f >= 0 && f <= 7)) && b < 0 && t.background != 0) b = t.background;
  if (b >= 0 && b <= 7) {
    con.SetColours(con.Foreground(), b);
    t.background = static_cast<std::int16_t>(b);
  }
  if (t.local_display_kind == kMonoDisplay) SetMonochromeConsoleColours(f, b);
  if (clear) con.ClearWindow();
  if (!clear && f < 0 && (b < 0 || b > 7)) return;
  if (CallerConnected()) CheckCarrier();
  Show(clear ? ScreenChange{.kind = ScreenChange::kClear, .bg = b}
             : ScreenChange{.kind = ScreenChange::kColours, .fg = f, .bg = b});
}

}  // namespace

void SetColours(int f, int b) { ChangeColours(f, b, false); }

void ClearWindow(int bg) { ChangeColours(kUnchanged, bg, true); }

void ClearScreen() {
  ClearWindow(kBlack);
  PrintAt("", 1, 1, kUnchanged, kUnchanged);
}

void PrintAt(const std::string& text, int row, int col, int fg, int bg, int line_end) {
  WriterState& t = TheWriterState();
  Console& con = TheConsole();
  SetColours(fg, bg);
  CheckCarrier();
  ScreenChange change{.kind = ScreenChange::kPrint, .row = row, .col = col, .line_end = line_end == 1};
  // A bell with a caller connected sounds nowhere.
  std::string local = text == "\x07" && CallerConnected() ? "" : text;
  if (ansi::IsMoveRightRequest(local)) {
    change.move_right = true;
    change.text = local.substr(2);
    long n = ReadNumber(change.text);
    local.assign(n > 0 ? static_cast<std::size_t>(std::min<long>(n, 255)) : 0, ' ');
  } else {
    change.text = local;
  }
  if (row > 0) {
    con.MoveTo(row, col);
    con.ShowCursor(false);
  }
  con.Write(local);
  if (line_end == 1) con.NewLine();
  Show(change);
  // In hot-key mode every write looks for a key; the newest key typed
  // while a screen is drawn is kept until the menu takes it, as the menu
  // takes keys (an arrow is its keypad digit).
  if (t.hot_key_mode) {
    const Key k = MenuKey(CallerConnected() ? ReadLineKeyNow() : ReadLocalKey());
    if (!k.empty()) t.last_key = k;
  }
}

void PrintHere(const std::string& text, int fg, int bg) { PrintAt(text, -1, -1, fg, bg, 0); }

void EraseLines(int first, int col, int last) {
  Console& con = TheConsole();
  for (int row = first; row <= last; ++row) {
    if (CallerConnected()) CheckCarrier();
    con.MoveTo(row, col);
    con.ShowCursor(false);
    con.Write(std::string(static_cast<std::size_t>(81 - col), ' '));
    Show({.kind = ScreenChange::kEraseLine, .row = row, .col = col});
  }
}

void AnnounceChange(const ScreenChange& change) {
  if (CallerConnected()) CheckCarrier();
  Show(change);
}

void WriteAnsiText(const std::string& text) {
  if (CallerConnected()) CheckCarrier();
  TheConsole().RenderAnsi(text);
  Show({.kind = ScreenChange::kAnsiText, .text = text});
}

void ScrollWindow(int top, int left, int bottom, int right, int lines, int fill_colour) {
  if (lines >= 1) lines %= 256;
  TheConsole().ScrollRect(top, left, bottom, right, lines, static_cast<std::uint8_t>(fill_colour));
}

Date Today() { return TheClock().Today(); }
int DaysInMonth() {
  Date d = Today();
  return DaysInMonthOf(d.month, d.year);
}
std::int16_t DayNumber() { return DayNumberOf(Today()); }

}  // namespace qd
