#include "door/chat.h"

#include <array>
#include <string>

#include "common/colours.h"
#include "door/keys.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/status_line.h"
#include "door/terminal.h"
#include "door/visit_clock.h"

namespace qd {

using namespace colour;

namespace {

// The part of the screen the chat window covers, saved and put back.
constexpr int kTop = 6, kBottom = 16, kLeft = 17, kRight = 64;
constexpr int kWidth = kRight - kLeft + 1;
using SavedCells = std::array<Cell, (kBottom - kTop + 1) * kWidth>;

// Both panes start at column 20; a row is full at column 62, and Enter
// puts its space in column 19 of the next row.
constexpr int kPaneLeft = 20, kPaneFull = 62, kEnterCol = 19, kBlankWidth = 43;
constexpr char kBell = 7, kEnter = 13;

struct Pane {
  int top, bottom;
  int colour;
  int wrap_back_from;  // a backspace from this column goes to the row above
  int row, col;
};

SavedCells SaveWindowArea() {
  SavedCells saved;
  const Console& con = TheConsole();
  for (int r = kTop; r <= kBottom; ++r)
    for (int c = kLeft; c <= kRight; ++c) saved[(r - kTop) * kWidth + (c - kLeft)] = con.At(r, c);
  return saved;
}

// Whether a byte moves the cursor or changes the state of a caller's
// ANSI terminal instead of showing a glyph: NUL, bell, backspace, tab, line
// feed, form feed, carriage return, the character-set shifts, the cancels
// of a sequence and ESC. The other bytes below 32 (the card suits among
// them) show as their code page 437 glyphs, as when they were first drawn.
bool ActsOnTerminal(std::uint8_t ch) {
  switch (ch) {
    case 0: case 7: case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 24: case 26: case 27:
      return true;
    default:
      return false;
  }
}

// Writes the saved cells back on both screens, a run of cells of one
// colour at a time, each byte as it was. A byte that would act on the
// caller's terminal cannot have shown there and goes to the caller as a
// blank; the local screen gets its glyph back all the same.
void RestoreWindowArea(const SavedCells& saved) {
  Console& con = TheConsole();
  for (int r = kTop; r <= kBottom; ++r) {
    const Cell* row = &saved[(r - kTop) * kWidth];
    for (int c = 0; c < kWidth;) {
      std::string run;
      int start = c;
      for (; c < kWidth && row[c].attr == row[start].attr; ++c)
        run += ActsOnTerminal(row[c].ch) ? ' ' : static_cast<char>(row[c].ch);
      int fg = row[start].attr % 16, bg = (row[start].attr / 16) % 128;
      if (start == 0) PrintAt(run, r, kLeft, fg, bg);
      else PrintHere(run, fg, bg);
    }
    for (int c = 0; c < kWidth; ++c)
      if (ActsOnTerminal(row[c].ch)) con.Put(r, kLeft + c, row[c]);
  }
}

// Local writes of the chat leave the game's current colours alone.
void WriteLocal(int row, int col, const std::string& text, int fg) {
  Console& con = TheConsole();
  con.SetColours(fg, kBlack);
  con.MoveTo(row, col);
  con.Write(text);
}

// A full pane starts again from its top row, blanked.
void BlankPane(const Pane& p) {
  Console& con = TheConsole();
  for (int r = p.top; r <= p.bottom; ++r) {
    AnnounceChange(
        {.kind = ScreenChange::kBlankRun, .row = r, .col = kPaneLeft, .text = std::string(kBlankWidth, ' ')});
    WriteLocal(r, kPaneLeft, std::string(kBlankWidth, ' '), con.Foreground());
  }
}

// A printable key or Enter typed into a pane, echoed on both screens.
void Type(Pane& p, char key) {
  if (key == kEnter) {
    ++p.row;
    p.col = kEnterCol;
    key = ' ';
  }
  if (p.col >= kPaneFull) {
    p.col = kPaneLeft;
    ++p.row;
  }
  if (p.row > p.bottom) {
    BlankPane(p);
    p.row = p.top;
    p.col = kPaneLeft;
  }
  AnnounceChange(
      {.kind = ScreenChange::kEcho, .fg = p.colour, .row = p.row, .col = p.col, .text = std::string(1, key)});
  WriteLocal(p.row, p.col, std::string(1, key), p.colour);
  ++p.col;
}

// Erases the character left of the pane's cursor on both screens.
void Erase(Pane& p) {
  if (p.row == p.top && p.col == kPaneLeft) return;
  WriteLocal(p.row, p.col - 1, " ", p.colour);
  TheConsole().MoveTo(p.row, p.col - 1);
  AnnounceChange({.kind = ScreenChange::kEraseBack, .row = p.row, .col = p.col});
  if (p.col == p.wrap_back_from) {
    --p.row;
    p.col = kPaneFull;
  } else {
    --p.col;
  }
}

bool Printable(Key key) {
  const char c = key.Character();
  return key.IsCharacter() && ((c >= ' ' && c <= '~') || c == kEnter);
}

}  // namespace

void SysopChat() {
  VisitClock& clock = TheVisitClock();
  // 1-2. No time display while the window is up; keep what it covers.
  bool table_was_on_screen = clock.table_on_screen;
  clock.table_on_screen = false;
  SavedCells saved = SaveWindowArea();
  // 3. The window.
  TheWriterState().last_key = Key();
  ShowScreen(Screen::kChat, false);
  // 4. The cursors.
  Pane sysop{7, 10, 14, kPaneLeft, 7, kPaneLeft};
  Pane caller{12, 15, 11, kEnterCol, 12, kPaneLeft};
  PrintAt("", caller.row, caller.col, caller.colour, kBlack);
  TheConsole().SetColours(caller.colour, kBlack);
  TheConsole().MoveTo(sysop.row, sysop.col);
  // 5. One pass per key; the caller cannot end the chat.
  for (;;) {
    RefreshTime(false, false);
    CheckCarrier();
    const Key sysop_key = ReadLocalKey();
    const Key caller_key = CallerConnected() ? ReadLineKey() : Key();
    if (sysop_key.empty() && caller_key.empty()) {
      WaitForInput(SecondsToNextDeadline());
      continue;
    }
    if (sysop_key == kEscKey) break;
    if (sysop_key == kBackspaceKey) {
      Erase(sysop);
      continue;
    }
    if (caller_key == Key(kBell) || caller_key == kBackspaceKey) Erase(caller);
    else if (Printable(caller_key)) Type(caller, caller_key.Character());
    if (Printable(sysop_key)) Type(sysop, sysop_key.Character());
  }
  // 6-7. Put back what was underneath; the idle limit counts from now. The
  // caller's terminal is sent the whole screen, in case it lost track
  // while the caller typed.
  RestoreWindowArea(saved);
  RepaintCallerScreen();
  NoteInput();
  if (table_was_on_screen) clock.table_on_screen = true;
}

}  // namespace qd
