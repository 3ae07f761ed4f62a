// The sysop's console: an 80 x 25 grid of code page 437 cells with colour
// attributes, a text window and a cursor. The grid is the source of truth:
// every local write goes through this one writer, the chat reads cells back
// from it, and the viewers that show it (the sysop's terminal, watchers)
// draw it from here. It counts its changes and its bells so that each viewer
// can tell what it has not shown yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qd {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // background * 16 + foreground
};

// Draws the grid somewhere (a terminal through ncurses) and beeps.
class ConsoleRenderer {
 public:
  virtual ~ConsoleRenderer() = default;
  virtual void Draw(const Cell (&cells)[kScreenRows][kScreenCols], int cursor_row, int cursor_col,
                    bool cursor_visible) = 0;
  virtual void Beep() = 0;
  // Fewer than 8 colours on the sysop's terminal.
  virtual bool Monochrome() const = 0;
};

class Console {
 public:
  Console() = default;

  // Local colours for the next writes (foreground 0-15, background 0-7).
  void SetColours(int fg, int bg);
  int Foreground() const { return attr_ & 0x0F; }
  int Background() const { return (attr_ >> 4) & 0x07; }
  std::uint8_t Attribute() const { return attr_; }

  // The text window: writing, clearing and scrolling stay inside rows
  // top..bottom (1-based, whole width).
  void SetWindow(int top, int bottom);
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }
  // Blanks the text window in the current colours; cursor to its top-left.
  void ClearWindow();

  void MoveTo(int row, int col);  // 1-based, absolute screen position
  int Row() const { return row_; }
  int Col() const { return col_; }
  void ShowCursor(bool visible) {
    if (visible != cursor_visible_) ++changes_;
    cursor_visible_ = visible;
  }
  bool CursorVisible() const { return cursor_visible_; }

  // Writes text at the cursor: CR, LF, backspace and bell act as on a
  // terminal; the line wraps at column 80 and the window scrolls at its
  // bottom. Every other byte is shown as its code page 437 glyph.
  void Write(std::string_view text);
  void NewLine();
  void Beep();

  // Scrolls the rectangle up by `lines` (lines > 0), down by -lines
  // (lines < 0), or blanks it (0); vacated cells get `attr`.
  void ScrollRect(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
  // Shifts the rectangle left (cols > 0) or right (cols < 0).
  void ShiftRect(int top, int left, int bottom, int right, int cols, std::uint8_t attr);
  Cell At(int row, int col) const;
  void Put(int row, int col, Cell cell);

  // Renders text holding ANSI sequences (the title file) into the grid.
  void RenderAnsi(std::string_view text);

  // The whole grid, [row - 1][column - 1], for viewers that draw it.
  const Cell (&Cells() const)[kScreenRows][kScreenCols] { return cells_; }
  // Grows with every change of the cells, the cursor or its visibility.
  std::uint64_t Changes() const { return changes_; }
  // Grows with every bell written.
  std::uint64_t Bells() const { return bells_; }

 private:
  void ScrollWindowUp();
  void PutChar(std::uint8_t ch);

  Cell cells_[kScreenRows][kScreenCols];
  std::uint8_t attr_ = 0x07;
  int top_ = 1, bottom_ = kScreenRows;
  int row_ = 1, col_ = 1;
  bool cursor_visible_ = true;
  std::uint64_t changes_ = 0;
  std::uint64_t bells_ = 0;
  // State of the ANSI interpreter, kept across calls so a sequence split
  // between two chunks of the title file still works.
  std::string ansi_pending_;
  bool ansi_bright_ = false;
  int saved_row_ = 1, saved_col_ = 1;
};

}  // namespace qd
