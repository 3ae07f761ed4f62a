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

// A way along one row from a known column (not waiting to wrap), and the
// characters it takes.
struct Along {
  enum Way { kStay, kForward, kBack, kBackspaces, kHome };
  Way way = kStay;
  int n = 0;  // the columns moved; for kHome, forward from the first
  std::size_t size = 0;
};

Along AlongRow(int from, int to) {
  if (to == from) return {};
  if (to > from) return {Along::kForward, to - from, ansi::CursorMoveSize(to - from)};
  const int back = from - to;
  const Along best = back <= kMaxBackspaces ? Along{Along::kBackspaces, back, static_cast<std::size_t>(back)}
                                            : Along{Along::kBack, back, ansi::CursorMoveSize(back)};
  const Along home{Along::kHome, to - 1, 1 + (to == 1 ? 0 : ansi::CursorMoveSize(to - 1))};
  return home.size < best.size ? home : best;
}

void AppendAlong(const Along& a, std::string* out) {
  if (a.way == Along::kHome) out->push_back('\r');
  if (a.way == Along::kBackspaces) out->append(static_cast<std::size_t>(a.n), '\b');
  if (a.way == Along::kBack) ansi::AppendCursorMove(out, a.n, 'D');
  if ((a.way == Along::kForward || a.way == Along::kHome) && a.n > 0) ansi::AppendCursorMove(out, a.n, 'C');
}

// A way from the cursor to a cell: a position, or a way between the rows
// (an optional carriage return first) and then along the row.
struct Path {
  enum Rows { kPosition, kSameRow, kUp, kDown, kFeeds };
  Rows rows = kPosition;
  int n = 0;  // rows moved
  bool home = false;
  Along along{};
  std::size_t size = 0;
};

// The characters a way between the rows takes (AppendPath sends them).
std::size_t RowsSize(Path::Rows rows, int n) {
  if (rows == Path::kUp || rows == Path::kDown) return ansi::CursorMoveSize(n);
  return rows == Path::kFeeds ? static_cast<std::size_t>(n) : 0;
}

// The cheapest way from `shown`'s cursor to (row, col); of equal sizes,
// the first found. Line feeds are used only from the first column and
// above the last row every terminal has, where every terminal does the
// same with them.
Path PathTo(const TerminalModel& shown, int row, int col) {
  Path best{.size = ansi::ShortPositionSize(row, col)};
  if (!shown.CursorKnown() || shown.Col() == kPending) return best;
  const int r = shown.Row(), c = shown.Col();
  const auto consider = [&](Path::Rows rows, int n, bool home) {
    const Along along = AlongRow(home ? 1 : c, col);
    const std::size_t size = (home ? 1 : 0) + RowsSize(rows, n) + along.size;
    if (size < best.size) best = Path{rows, n, home, along, size};
  };
  if (row == r) consider(Path::kSameRow, 0, false);
  if (row > r) {
    consider(Path::kDown, row - r, false);
    consider(Path::kFeeds, row - r, c != 1);
  }
  if (row < r) {
    consider(Path::kUp, r - row, false);
    if (c != 1) consider(Path::kUp, r - row, true);
  }
  return best;
}

void AppendPath(const Path& p, int row, int col, std::string* out) {
  if (p.rows == Path::kPosition) return ansi::AppendShortPosition(out, row, col);
  if (p.home) out->push_back('\r');
  if (p.rows == Path::kUp) ansi::AppendCursorMove(out, p.n, 'A');
  if (p.rows == Path::kDown) ansi::AppendCursorMove(out, p.n, 'B');
  if (p.rows == Path::kFeeds) out->append(static_cast<std::size_t>(p.n), '\n');
  AppendAlong(p.along, out);
}

void Move(TerminalModel& shown, int row, int col, std::string* out) {
  if (shown.CursorKnown() && shown.Row() == row && shown.Col() == col) return;
  AppendPath(PathTo(shown, row, col), row, col, out);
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
  ansi::AppendColourChange(out, PenFg(pen), pen.bg, fg, cell.bg);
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
  ansi::AppendColourChange(out, PenFg(pen), pen.bg, fg, bg);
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
        static_cast<std::size_t>(c - shown.Col()) <= PathTo(shown, row, c).size) {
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
    ansi::AppendColourChange(out, PenFg(from), from.bg, to.Fg(), to.bg);
    shown.SetPen(to);
  }
}

}  // namespace qd
