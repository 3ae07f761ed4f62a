/*
 * Keeps an 80 x 25 cell grid and a cursor held inside a row window. It writes text with
 * terminal-like handling of control bytes, scrolls and shifts rectangles, and interprets a small
 * set of ANSI CSI sequences. Write and RenderAnsi both funnel into PutChar and NewLine, which
 * scroll the window once the cursor passes its bottom row. Most mutating calls bump changes_ so a
 * viewer can compare counts, while a bell only bumps bells_. RenderAnsi keeps an unfinished escape
 * in ansi_pending_ between calls.
 */
#include "door/console/console.h"

#include <algorithm>
#include <vector>

namespace qd {
namespace {
// Maps ANSI colour order to PC attribute order: SGR 31 gives index 1, which becomes 4.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }
}  // namespace

void Console::SetColours(int fg, int bg) {
  // The background keeps 3 bits and the foreground 4, so fg 14 with bg 1 packs to 0x1E.
  attr_ = static_cast<std::uint8_t>(((bg & 0x07) << 4) | (fg & 0x0F));
}

void Console::SetWindow(int top, int bottom) {
  top_ = Clamp(top, 1, kScreenRows);
  // Bottom is clamped to at least top_, so the window always holds one row or more.
  bottom_ = Clamp(bottom, top_, kScreenRows);
  // The cursor row is pulled into the new window; the column is left as it was.
  row_ = Clamp(row_, top_, bottom_);
}

void Console::ClearWindow() {
  for (int r = top_; r <= bottom_; ++r)
    for (int c = 1; c <= kScreenCols; ++c) cells_[r - 1][c - 1] = Cell{' ', attr_};
  row_ = top_;
  col_ = 1;
  ++changes_;
}

void Console::MoveTo(int row, int col) {
  row_ = Clamp(row, 1, kScreenRows);
  col_ = Clamp(col, 1, kScreenCols);
  ++changes_;
}

void Console::ScrollWindowUp() {
  ScrollRect(top_, 1, bottom_, kScreenCols, 1, attr_);
}

void Console::NewLine() {
  col_ = 1;
  // On the window's bottom row the window scrolls and the cursor stays put; the freed row takes
  // attr_.
  if (row_ >= bottom_) ScrollWindowUp();
  else ++row_;
  ++changes_;
}

void Console::PutChar(std::uint8_t ch) {
  // Wrapping is deferred: after column 80, col_ sits at 81, so a line of exactly 80 characters
  // does not scroll until another character follows.
  if (col_ > kScreenCols) NewLine();
  cells_[row_ - 1][col_ - 1] = Cell{ch, attr_};
  ++col_;
  ++changes_;
}

void Console::Write(std::string_view text) {
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    switch (ch) {
      case '\r': col_ = 1; break;
      // LF also returns the carriage, so a lone "\n" starts the next line at column 1.
      case '\n': NewLine(); col_ = 1; break;
      case '\b': if (col_ > 1) --col_; break;
      case 7: Beep(); break;
      default: PutChar(ch);
    }
  }
  if (col_ > kScreenCols) col_ = kScreenCols + 1;
  ++changes_;
}

void Console::Beep() { ++bells_; }

void Console::ScrollRect(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  top = Clamp(top, 1, kScreenRows);
  bottom = Clamp(bottom, 1, kScreenRows);
  left = Clamp(left, 1, kScreenCols);
  right = Clamp(right, 1, kScreenCols);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  int n = lines == 0 ? height : std::min(height, lines < 0 ? -lines : lines);
  const Cell blank{' ', attr};
  // Walking in the direction of the move reads each source row before it is overwritten.
  for (int i = 0; i < height; ++i) {
    // Up: row top+i takes row top+i+n. Down: walk from the bottom.
    int r = lines >= 0 ? top + i : bottom - i;
    int from = lines >= 0 ? r + n : r - n;
    for (int c = left; c <= right; ++c) {
      bool inside = lines != 0 && from >= top && from <= bottom;
      cells_[r - 1][c - 1] = inside ? cells_[from - 1][c - 1] : blank;
    }
  }
  ++changes_;
}

void Console::ShiftRect(int top, int left, int bottom, int right, int cols, std::uint8_t attr) {
  top = Clamp(top, 1, kScreenRows);
  bottom = Clamp(bottom, 1, kScreenRows);
  left = Clamp(left, 1, kScreenCols);
  right = Clamp(right, 1, kScreenCols);
  const Cell blank{' ', attr};
  for (int r = top; r <= bottom; ++r) {
    // Copies the row first, so a right shift does not read cells it has already replaced.
    std::vector<Cell> row(cells_[r - 1] + left - 1, cells_[r - 1] + right);
    int width = right - left + 1;
    for (int i = 0; i < width; ++i) {
      // With cols 2 and width 10, position 0 takes 2, and positions 8 and 9 are blanked.
      int from = i + cols;
      cells_[r - 1][left - 1 + i] = (from >= 0 && from < width) ? row[from] : blank;
    }
  }
  ++changes_;
}

Cell Console::At(int row, int col) const {
  return cells_[Clamp(row, 1, kScreenRows) - 1][Clamp(col, 1, kScreenCols) - 1];
}

void Console::Put(int row, int col, Cell cell) {
  cells_[Clamp(row, 1, kScreenRows) - 1][Clamp(col, 1, kScreenCols) - 1] = cell;
  ++changes_;
}

void Console::RenderAnsi(std::string_view text) {
  // A fragment held from the previous chunk is put in front of this one.
  std::string s = ansi_pending_;
  s.append(text);
  ansi_pending_.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '\x1b') {
      std::size_t j = s.find('\x1b', i);
      if (j == std::string::npos) j = s.size();
      Write(std::string_view(s).substr(i, j - i));
      i = j;
      continue;
    }
    // ESC "[" parameters final-byte; an unfinished one waits for the next chunk.
    if (i + 1 >= s.size()) { ansi_pending_ = s.substr(i); return; }
    // ESC followed by anything but "[" is dropped together with that byte.
    if (s[i + 1] != '[') { i += 2; continue; }
    std::size_t j = i + 2;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == '?')) ++j;
    if (j >= s.size()) {
      // An unfinished sequence of 32 bytes or more is discarded instead of being kept.
      if (s.size() - i < 32) ansi_pending_ = s.substr(i);
      return;
    }
    std::vector<int> params;
    int cur = -1;
    for (std::size_t k = i + 2; k < j; ++k) {
      // An empty field counts as 0; "?" is skipped, and values are capped at 9999.
      if (s[k] == ';') { params.push_back(cur < 0 ? 0 : cur); cur = -1; }
      else if (s[k] != '?') cur = std::min(9999, (cur < 0 ? 0 : cur * 10) + (s[k] - '0'));
    }
    // "ESC[m" yields no parameters, while "ESC[;5H" yields {0, 5}.
    if (cur >= 0 || !params.empty()) params.push_back(cur < 0 ? 0 : cur);
    // A missing parameter or a 0 gives the default, so "ESC[0A" moves up one row.
    auto arg = [&](std::size_t n, int dflt) { return n < params.size() && params[n] > 0 ? params[n] : dflt; };
    switch (s[j]) {
      case 'm':
        if (params.empty()) params.push_back(0);
        for (int p : params) {
          // The bright bit is stripped here and put back from ansi_bright_, so bold persists
          // across later colour codes.
          int fg = Foreground() & 7, bg = Background();
          if (p == 0) { ansi_bright_ = false; fg = 7; bg = 0; }
          else if (p == 1) ansi_bright_ = true;
          else if (p == 22) ansi_bright_ = false;
          else if (p >= 30 && p <= 37) fg = kAnsiToPc[p - 30];
          else if (p >= 40 && p <= 47) bg = kAnsiToPc[p - 40];
          SetColours(fg | (ansi_bright_ ? 8 : 0), bg);
        }
        break;
      case 'H': case 'f': MoveTo(arg(0, 1), arg(1, 1)); break;
      // Up and down stop at the window's edges; left and right stop at the screen's edges.
      case 'A': MoveTo(std::max(top_, row_ - arg(0, 1)), col_); break;
      case 'B': MoveTo(std::min(bottom_, row_ + arg(0, 1)), col_); break;
      case 'C': MoveTo(row_, std::min(kScreenCols, col_ + arg(0, 1))); break;
      case 'D': MoveTo(row_, std::max(1, col_ - arg(0, 1))); break;
      // Only "ESC[2J" clears, and it clears only the window.
      case 'J': if (arg(0, 0) == 2) ClearWindow(); break;
      case 'K':
        // Erases from the cursor to the end of the line; the cursor does not move.
        for (int c = col_; c <= kScreenCols; ++c) cells_[row_ - 1][c - 1] = Cell{' ', attr_};
        break;
      case 's': saved_row_ = row_; saved_col_ = col_; break;
      case 'u': MoveTo(saved_row_, saved_col_); break;
      default: break;
    }
    ++changes_;
    // An unknown final byte is consumed along with its parameters.
    i = j + 1;
  }
}

}  // namespace qd
