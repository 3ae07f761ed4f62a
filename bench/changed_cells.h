// The reference for the bytes to the caller: an encoder that sends only the
// cells that changed between two screens, with the cheapest of a few plain
// cursor moves and the shortest colour change, knowing nothing of the game.
// The screens come from libvterm (the test harness's Screen) replaying the
// game's own stream, so the reference draws exactly what the caller saw at
// each wait; replaying the reference's bytes must give the same screens
// again, which the caller of the encoder checks.
#pragma once

#include <string>
#include <vector>

#include "harness/harness.h"

namespace qd::bench {

// What a terminal shows: every cell and the cursor.
struct ScreenImage {
  int rows = 0;
  int cols = 0;
  std::vector<test::Cell> cells;  // row by row
  test::Position cursor;
  bool cursor_visible = true;

  static ScreenImage Of(const test::Screen& screen);
  const test::Cell& At(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
  }
  // The same cells as the caller sees them (a blank's foreground does not
  // show) and the cursor in the same place.
  bool SameView(const ScreenImage& other) const;
};

// Whether a caller tells the two cells apart.
bool LookSame(const test::Cell& a, const test::Cell& b);

class ChangedCellsEncoder {
 public:
  // Starts from what the caller's terminal shows; the colours in force
  // there are not known, so the first colour change sets them all.
  explicit ChangedCellsEncoder(ScreenImage shown);

  // The bytes that turn the screen shown into `target`: each cell that looks
  // different is written, the cursor left where the target has it.
  std::string Update(const ScreenImage& target);

 private:
  struct Pen {
    int fg = 7;  // 0-15, 8 and above bold
    int bg = 0;
    bool blink = false;
    bool reverse = false;
  };
  // The shortest move from the cursor to (row, col) in the current row's
  // run of writing; empty when the cursor is already there.
  std::string MoveTo(int row, int col) const;
  // The shortest colour change to draw `cell`.
  std::string ColoursFor(const test::Cell& cell);
  void Write(std::string& out, const test::Cell& cell);

  ScreenImage shown_;
  Pen pen_;
  bool pen_known_ = false;
  // The cursor's place, unknown after a write into the last column (a
  // terminal may or may not have wrapped).
  bool cursor_known_ = true;
};

}  // namespace qd::bench
