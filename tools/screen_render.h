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
inline PaintedScreen PaintScreen(std::string_view text, const MacroValues& values) {
  PaintedScreen s;
  int row = 1, col = 1;
  bool positioned = false;
  auto problem = [&](const std::string& what) {
    s.problems.push_back("row " + std::to_string(row) + ", column " + std::to_string(col) + ": " + what);
  };
  auto put = [&](unsigned char ch) {
    if (ch == '\r') {
      col = 1;
    } else if (ch == '\n') {
      if (row == kLastRow) problem("a line break on the last row scrolls the screen");
      ++row;
    } else if (detail::IsActedOn(ch)) {
      problem("control character " + std::to_string(ch));
    } else if (row > kLastRow || col > kLastColumn) {
      problem("text beyond the screen");
      ++col;
    } else {
      s.cells[row - 1][col - 1] = {ch, s.fg, s.bg, true};
      ++col;
    }
  };
  auto write = [&](const std::string& t) {
    if (!positioned && !t.empty()) problem("text before the first position code");
    positioned = true;
    for (char ch : t) put(static_cast<unsigned char>(ch));
  };
  for (const ScreenCode& code : SplitScreenText(text)) {
    switch (code.kind) {
      case ScreenCode::kText: write(code.text); break;
      case ScreenCode::kMacro: write(ExpandMacro(code.text, values)); break;
      case ScreenCode::kMoveRight: write(std::string(static_cast<std::size_t>(code.a), ' ')); break;
      case ScreenCode::kForeground:
        if (code.a > 15) problem("foreground " + std::to_string(code.a));
        s.fg = code.a;
        break;
      case ScreenCode::kBackground:
        if (code.a > 7) problem("background " + std::to_string(code.a));
        s.bg = code.a;
        break;
      case ScreenCode::kPosition:
        row = code.a;
        col = code.b;
        positioned = true;
        if (row < 1 || row > kLastRow || col < 1 || col > kLastColumn) problem("position off the screen");
        break;
    }
  }
  if (s.bg != 0) problem("the screen ends on background " + std::to_string(s.bg) + ", not black");
  return s;
}

// The screen as an ANSI file: reset, clear, the screen's codes as the
// door sends them, reset, and the end-of-file mark (character 26).
inline std::string ScreenToAnsi(std::string_view text, const MacroValues& values) {
  std::string out = ansi::Foreground(7) + ansi::Background(0) + ansi::ClearScreen() + ansi::Position(1, 1);
  int bg = 0;
  for (const ScreenCode& code : SplitScreenText(text)) {
    switch (code.kind) {
      case ScreenCode::kText: out += code.text; break;
      case ScreenCode::kMacro: out += ExpandMacro(code.text, values); break;
      case ScreenCode::kMoveRight: out += ansi::MoveRight(std::to_string(code.a)); break;
      case ScreenCode::kPosition: out += ansi::Position(code.a, code.b); break;
      case ScreenCode::kBackground:
        bg = code.a;
        out += ansi::Background(code.a);
        break;
      case ScreenCode::kForeground:
        out += ansi::Foreground(code.a);
        // The normal-intensity sequences reset the background too.
        if (code.a < 8 && bg != 0) out += ansi::Background(bg);
        break;
    }
  }
  return out + ansi::Foreground(7) + ansi::Background(0) + "\x1a";
}

}  // namespace qd::slbc
