#include "door/line/cell_encoder.h"

#include <algorithm>

#include "door/ansi.h"

namespace qd {
namespace {

using Cell = TerminalModel::Cell;
using Pen = TerminalModel::Pen;
constexpr int kCols = TerminalModel::kCols;
constexpr int kLastRow = TerminalModel::kSureRows;
constexpr int kPending = TerminalModel::kWrapPending;
// Beyond this many, backspaces cost more than a move left.
constexpr int kMaxBackspaces = 3;

bool Differs(const TerminalModel& shown, const TerminalModel& want, int row, int col) {
  const Cell& w = want.At(row, col);
  const Cell& s = shown.At(row, col);
  return w.known && (!s.known || !s.Shows(w));
}

int PenFg(const Pen& pen) { return pen.Known() ? pen.Fg() : -1; }

Pen PenOf(int fg, int bg) { return Pen{fg % 8, fg >= 8 ? 1 : 0, bg, true}; }

// Moves along one row, from column `from` (known, not waiting to wrap).
std::string Horizontal(int from, int to) {
  if (to == from) return "";
  if (to > from) return ansi::CursorForward(to - from);
  std::string best = ansi::CursorBack(from - to);
  if (from - to <= kMaxBackspaces) best = std::string(static_cast<std::size_t>(from - to), '\b');
  const std::string home = to == 1 ? "\r" : "\r" + ansi::CursorForward(to - 1);
  return home.size() < best.size() ? home : best;
}

void Consider(std::string* best, const std::string& candidate) {
  if (candidate.size() < best->size()) *best = candidate;
}

// The cheapest way from `shown`'s cursor to (row, col). Line feeds are
// used only from the first column and above the last row every terminal
// has, where every terminal does the same with them.
std::string MoveTo(const TerminalModel& shown, int row, int col) {
  std::string best = ansi::ShortPosition(row, col);
  if (!shown.CursorKnown() || shown.Col() == kPending) return best;
  const int r = shown.Row(), c = shown.Col();
  if (row == r) Consider(&best, Horizontal(c, col));
  if (row > r) {
    Consider(&best, ansi::CursorDown(row - r) + Horizontal(c, col));
    const std::string feeds(static_cast<std::size_t>(row - r), '\n');
    Consider(&best, (c == 1 ? "" : "\r") + feeds + Horizontal(1, col));
  }
  if (row < r) {
    Consider(&best, ansi::CursorUp(r - row) + Horizontal(c, col));
    if (c != 1) Consider(&best, "\r" + ansi::CursorUp(r - row) + Horizontal(1, col));
  }
  return best;
}

void Move(TerminalModel& shown, int row, int col, std::string* out) {
  if (shown.CursorKnown() && shown.Row() == row && shown.Col() == col) return;
  *out += MoveTo(shown, row, col);
  shown.MoveTo(row, col);
}

// The colours that write `cell`: a blank takes whatever foreground is
// cheapest (`next_fg`, the one the next character of the run needs, or the
// one in force).
void SetColoursFor(TerminalModel& shown, const Cell& cell, int next_fg, std::string* out) {
  const Pen& pen = shown.pen();
  if (pen.Known() && pen.bg == cell.bg && (cell.ch == ' ' || pen.Fg() == cell.fg)) return;
  int fg = cell.fg;
  if (cell.ch == ' ') fg = next_fg >= 0 ? next_fg : (pen.Known() ? pen.Fg() : 7);
  *out += ansi::ColourChange(PenFg(pen), pen.bg, fg, cell.bg);
  shown.SetPen(PenOf(fg, cell.bg));
}

void Write(TerminalModel& shown, int row, int col, const Cell& cell, int next_fg, std::string* out) {
  SetColoursFor(shown, cell, next_fg, out);
  out->push_back(static_cast<char>(cell.ch));
  shown.Put(row, col, cell.ch, shown.pen());
  shown.MoveTo(row, col == kCols ? kPending : col + 1);
}

// Whether the cells from `from` to `to` (before the next change) can be
// written over as they are, with the colours in force.
bool CanWriteOver(const TerminalModel& shown, const TerminalModel& want, int row, int from, int to) {
  const Pen& pen = shown.pen();
  if (!pen.Known()) return false;
  for (int c = from; c < to; ++c) {
    const Cell& w = want.At(row, c);
    if (!w.known || w.bg != pen.bg || (w.ch != ' ' && w.fg != pen.Fg())) return false;
  }
  return true;
}

// The foreground the next character to be written on the row needs, when
// it comes before any change of background (-1: none).
int NextForeground(const TerminalModel& shown, const TerminalModel& want, int row, int col, int bg) {
  for (int c = col + 1; c <= kCols; ++c) {
    if (!Differs(shown, want, row, c)) continue;
    const Cell& w = want.At(row, c);
    if (w.bg != bg) return -1;
    if (w.ch != ' ') return w.fg;
  }
  return -1;
}

// The background every cell from `col` to the end of the row shows, when
// they are all blanks that `want` knows (-1 otherwise).
int BlankTail(const TerminalModel& want, int row, int col) {
  const int bg = want.At(row, col).bg;
  for (int c = col; c <= kCols; ++c) {
    const Cell& w = want.At(row, c);
    if (!w.known || w.ch != ' ' || w.bg != bg) return -1;
  }
  return bg;
}

// Sets the background for blanks, keeping the foreground in force.
void SetBackground(TerminalModel& shown, int bg, std::string* out) {
  const Pen& pen = shown.pen();
  if (pen.Known() && pen.bg == bg) return;
  const int fg = pen.Known() ? pen.Fg() : 7;
  *out += ansi::ColourChange(PenFg(pen), pen.bg, fg, bg);
  shown.SetPen(PenOf(fg, bg));
}

// Writes the changes of `row` from column `col` on. With `may_erase`, a
// rest of the row that is blank on black is erased to the end of the row
// when that is shorter than writing its changes.
void EncodeRow(TerminalModel& shown, const TerminalModel& want, int row, int col, bool may_erase, std::string* out) {
  for (int c = col; c <= kCols; ++c) {
    if (!Differs(shown, want, row, c)) continue;
    // Only a black rest is erased: a terminal that erases in its default
    // background rather than the one in force still shows it right.
    const int tail = may_erase ? BlankTail(want, row, c) : -1;
    if (tail == 0) {
      TerminalModel written = shown;
      std::string by_writing;
      EncodeRow(written, want, row, c, false, &by_writing);
      TerminalModel erased = shown;
      std::string by_erasing;
      Move(erased, row, c, &by_erasing);
      SetBackground(erased, tail, &by_erasing);
      by_erasing += ansi::ClearToEndOfLine();
      for (int e = c; e <= kCols; ++e) erased.Put(row, e, ' ', erased.pen());
      const bool erase = by_erasing.size() < by_writing.size();
      *out += erase ? by_erasing : by_writing;
      shown = erase ? erased : written;
      return;
    }
    const bool near = shown.CursorKnown() && shown.Row() == row && shown.Col() < c;
    if (near && CanWriteOver(shown, want, row, shown.Col(), c) &&
        static_cast<std::size_t>(c - shown.Col()) <= MoveTo(shown, row, c).size()) {
      for (int g = shown.Col(); g < c; ++g) Write(shown, row, g, want.At(row, g), -1, out);
    } else {
      Move(shown, row, c, out);
    }
    const Cell& w = want.At(row, c);
    Write(shown, row, c, w, NextForeground(shown, want, row, c, w.bg), out);
  }
}

// The background a repaint clears to: the one of the last row, which is
// never written, when `want` knows every cell and that row is blank in one
// background (-1 otherwise: no clear).
int ClearingBackground(const TerminalModel& want) {
  for (int r = 1; r <= TerminalModel::kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (!want.At(r, c).known) return -1;
  return BlankTail(want, TerminalModel::kRows, 1);
}

bool KnowsNothing(const TerminalModel& shown) {
  for (int r = 1; r <= TerminalModel::kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (shown.At(r, c).known) return false;
  return true;
}

}  // namespace

void EncodeChangedCells(TerminalModel& shown, const TerminalModel& want, std::uint32_t rows, std::string* out) {
  if (KnowsNothing(shown)) {
    rows = TerminalModel::kAllRows;
    const int bg = ClearingBackground(want);
    if (bg >= 0) {
      SetBackground(shown, bg, out);
      *out += ansi::ClearScreen();
      shown.Blank(bg);
      shown.ForgetCursor();
    }
  }
  for (int row = 1; row <= kLastRow; ++row)
    if (rows & (1u << (row - 1))) EncodeRow(shown, want, row, 1, true, out);
}

void EncodeCursor(TerminalModel& shown, const TerminalModel& want, bool colours, std::string* out) {
  if (want.Col() == kPending) {
    // Waiting beyond the last column is reached only by writing there.
    const int row = want.Row();
    if (!(shown.CursorKnown() && shown.Row() == row && shown.Col() == kPending)) {
      Move(shown, row, kCols, out);
      Write(shown, row, kCols, want.At(row, kCols), -1, out);
    }
  } else {
    Move(shown, want.Row(), want.Col(), out);
  }
  if (colours && !(shown.pen() == want.pen())) {
    const Pen& from = shown.pen();
    const Pen& to = want.pen();
    *out += ansi::ColourChange(PenFg(from), from.bg, to.Fg(), to.bg);
    shown.SetPen(to);
  }
}

}  // namespace qd
