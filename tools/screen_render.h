// Draws a compiled screen text without a console: into a grid of cells,
// which shows what the screen covers and where it breaks the screen rules,
// or into an ANSI file for a person to look at. Macro fields are filled with
// sample values.
//
// Header-only so that the compiler and its tests share it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/identity.h"
#include "door/ansi.h"
#include "door/screen_file.h"
#include "screen_source.h"

namespace qd::slbc {

// Values of the kind a real configuration gives, for looking at screens.
inline MacroValues SampleMacroValues() {
  MacroValues v;
  v.title = kTitle;
  v.version = kVersion;
  v.notice = kNotice;
  v.bbs_software = "Synchronet";
  v.comment = "For everyone who ever held a low pair";
  v.time_adjustment = 15;
  v.bbs_name = "The Quiet Harbour BBS";
  v.sysop_name = "Harbour Master";
  v.base_name = kBaseName;
  return v;
}

struct PaintedCell {
  unsigned char ch = ' ';
  int fg = 7;
  int bg = 0;
  bool written = false;
};

struct PaintedScreen {
  PaintedCell cells[25][kLastColumn];  // [row - 1][column - 1]
  int fg = 7, bg = 0;                  // colours in force at the end
  std::vector<std::string> problems;   // breaches of the screen rules
  const PaintedCell& At(int row, int col) const { return cells[row - 1][col - 1]; }
};

// Draws `text` as ShowScreen would on a screen whose cursor starts at row 1,
// column 1 in light grey on black. A problem is recorded for text written
// before the first position code, anything beyond column 80 or below row
// 23, a line break that would scroll, a control character, a colour out of
// range, and a screen that does not end on a black background.
namespace detail {

// The painter behind PaintScreen.
class ScreenChecker : public ScreenPainter {
 public:
  PaintedScreen s;

  void Text(const std::string& t) override {
    if (!positioned_ && !t.empty()) Problem("text before the first position code");
    positioned_ = true;
    for (char ch : t) Put(static_cast<unsigned char>(ch));
  }
  void MoveRight(int columns) override { Text(std::string(static_cast<std::size_t>(columns), ' ')); }
  void Foreground(int colour) override {
    if (colour > 15) Problem("foreground " + std::to_string(colour));
    s.fg = colour;
  }
  void Background(int colour) override {
    if (colour > 7) Problem("background " + std::to_string(colour));
    s.bg = colour;
  }
  void Clear() override { Problem("a clear (foreground " + std::to_string(kClearScreenCode) + ")"); }
  void MoveTo(int row, int col) override {
    row_ = row;
    col_ = col;
    positioned_ = true;
    if (row_ < 1 || row_ > kLastRow || col_ < 1 || col_ > kLastColumn) Problem("position off the screen");
  }
  void Problem(const std::string& what) {
    s.problems.push_back("row " + std::to_string(row_) + ", column " + std::to_string(col_) + ": " + what);
  }

 private:
  void Put(unsigned char ch) {
    if (ch == '\r') {
      col_ = 1;
    } else if (ch == '\n') {
      if (row_ == kLastRow) Problem("a line break on the last row scrolls the screen");
      ++row_;
    } else if (IsTerminalControl(ch)) {
      Problem("control character " + std::to_string(ch));
    } else if (row_ > kLastRow || col_ > kLastColumn) {
      Problem("text beyond the screen");
      ++col_;
    } else {
      s.cells[row_ - 1][col_ - 1] = {ch, s.fg, s.bg, true};
      ++col_;
    }
  }

  int row_ = 1, col_ = 1;
  bool positioned_ = false;
};

}  // namespace detail

inline PaintedScreen PaintScreen(std::string_view text, const MacroValues& values) {
  detail::ScreenChecker checker;
  DrawScreenText(text, &values, checker);
  if (checker.s.bg != 0)
    checker.Problem("the screen ends on background " + std::to_string(checker.s.bg) + ", not black");
  return checker.s;
}

// The screen as an ANSI file: reset, clear, the screen's codes as the
// door sends them, reset, and the end-of-file mark (character 26).
inline std::string ScreenToAnsi(std::string_view text, const MacroValues& values) {
  std::string out = ansi::Foreground(7) + ansi::Background(0) + ansi::ClearScreen() + ansi::Position(1, 1);
  struct Painter : ScreenPainter {
    std::string& out;
    int bg = 0;
    explicit Painter(std::string& out) : out(out) {}
    void Text(const std::string& t) override { out += t; }
    void MoveRight(int columns) override { out += ansi::MoveRight(std::to_string(columns)); }
    void MoveTo(int row, int col) override { out += ansi::Position(row, col); }
    void Background(int colour) override {
      bg = colour;
      out += ansi::Background(colour);
    }
    void Foreground(int colour) override {
      out += ansi::Foreground(colour);
      // The normal-intensity sequences reset the background too.
      if (colour < 8 && bg != 0) out += ansi::Background(bg);
    }
    void Clear() override { out += ansi::ClearScreen(); }
  } painter(out);
  DrawScreenText(text, &values, painter);
  return out + ansi::Foreground(7) + ansi::Background(0) + "\x1a";
}

}  // namespace qd::slbc
