// A still copy of a terminal's text, to compare what an overlay changed.
#pragma once

#include <string>

#include "harness/harness.h"

namespace qd::test {

// The text of rows 1 to 23 (the game's part of the screen), a cell at a time.
class Picture {
 public:
  explicit Picture(const Screen& screen) {
    for (int row = 1; row <= kRows; ++row)
      for (int col = 1; col <= kCols; ++col) cells_[row - 1][col - 1] = screen.Text(row, col, 1);
  }
  // Columns `col` to `col + length - 1` of `row`, as UTF-8.
  std::string Text(int row, int col, int length) const {
    std::string out;
    for (int c = col; c < col + length; ++c) out += cells_[row - 1][c - 1];
    return out;
  }
  std::string Row(int row) const { return Text(row, 1, kCols); }

 private:
  static constexpr int kRows = 23, kCols = 80;
  std::string cells_[kRows][kCols];
};

}  // namespace qd::test
