/*
 * Draws the sysop's tools on the local console alone: text printed at a place in given colours, a
 * cleared screen, screens from the screen library drawn through a console-only painter, a timed
 * pause for reading, and text fitted to a field's width with a mark when it runs past.
 */
#include "editor/local_console.h"

#include <algorithm>

#include "common/colours.h"
#include "common/file_names.h"
#include "common/identity.h"
#include "common/retry.h"
#include "door/console/console.h"
#include "door/input.h"
#include "door/platform.h"
#include "door/screen_file.h"

namespace qd {

using namespace colour;

namespace {

constexpr char kMoreFollows = '\xAF';  // "»"
constexpr double kReadingSeconds = 10;

// The background takes the high nibble (three bits) and the foreground the low nibble: fg 15 on bg
// 1 gives 0x1F.
std::uint8_t Attr(int fg, int bg) { return static_cast<std::uint8_t>(((bg & 0x07) << 4) | (fg & 0x0F)); }

// The sysop's tools draw screens on the local console alone.
class LocalPainter : public ScreenPainter {
 public:
  void Text(const std::string& text) override { TheConsole().Write(text); }
  // Only the foreground changes and the console's current background is kept; Background does the
  // reverse.
  void Foreground(int colour) override { TheConsole().SetColours(colour, TheConsole().Background()); }
  void Background(int colour) override { TheConsole().SetColours(TheConsole().Foreground(), colour); }
  void Clear() override { TheConsole().ClearWindow(); }
  void MoveRight(int columns) override {
    // Writes spaces in the current colours, so it paints over cells instead of skipping them; a
    // negative count writes nothing.
    TheConsole().Write(std::string(static_cast<std::size_t>(std::max(columns, 0)), ' '));
  }
  void MoveTo(int row, int col) override { TheConsole().MoveTo(row, col); }
};

}  // namespace

void LocalPrint(const std::string& text, int row, int col, int fg, int bg) {
  Console& con = TheConsole();
  con.SetColours(fg, bg);
  int c = col;
  for (char ch : text) {
    // Characters past the last column are cut off, and the cursor is left after the text but no
    // further right than kScreenCols.
    if (c > kScreenCols) break;
    con.Put(row, c++, Cell{static_cast<std::uint8_t>(ch), Attr(fg, bg)});
  }
  con.MoveTo(row, std::min(c, kScreenCols));
}

void ClearLocalScreen() {
  Console& con = TheConsole();
  con.SetColours(kGrey, kBlack);
  con.ScrollRect(1, 1, kScreenRows, kScreenCols, 0, Attr(7, 0));
  con.MoveTo(1, 1);
}

void ShowLocalScreen(Screen screen, bool clear_first) {
  if (clear_first) ClearLocalScreen();
  const std::string library = kScreenLibraryFile;
  const std::string text = RunFileStep([&] { return ReadScreenText(library, ScreenNumber(screen), Share::kNone); });
  LocalPainter painter;
  DrawScreenText(text, nullptr, painter);
}

void LetTheSysopRead() { Pause(kReadingSeconds, true); }

std::string FitField(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  // Blanks after the text are room left in a field that holds more than
  // it shows, not text that follows.
  const std::size_t used = text.find_last_not_of(' ') + 1;
  // For all-blank text, npos + 1 wraps to 0, so the result is all spaces. "AB  " at width 3 gives
  // "AB ", while "ABCDE" at width 3 gives "AB" and then the mark.
  if (used <= w) return text.substr(0, used) + std::string(w - used, ' ');
  std::string shown = text.substr(0, w);
  // At width 0 the result is empty and carries no mark.
  if (w > 0) shown.back() = kMoreFollows;
  return shown;
}

}  // namespace qd
