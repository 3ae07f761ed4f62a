#include "editor/local_console.h"

#include <algorithm>

#include "common/colours.h"
#include "common/file_names.h"
#include "common/identity.h"
#include "common/retry.h"
#include "door/console/console.h"
#include "door/platform.h"
#include "door/screen_file.h"
#include "door/visit_clock.h"

namespace qd {

using namespace colour;

namespace {

constexpr char kMoreFollows = '\xAF';  // "»"
constexpr double kReadingSeconds = 10;

std::uint8_t Attr(int fg, int bg) { return static_cast<std::uint8_t>(((bg & 0x07) << 4) | (fg & 0x0F)); }

}  // namespace

void LocalPrint(const std::string& text, int row, int col, int fg, int bg) {
  Console& con = TheConsole();
  con.SetColours(fg, bg);
  int c = col;
  for (char ch : text) {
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

void ShowLocalScreen(int number, bool clear_first) {
  if (clear_first) ClearLocalScreen();
  const std::string library = kScreenLibraryFile;
  const std::string text = RunFileStep([&] { return ReadScreenText(library, number, Share::kNone); });
  Console& con = TheConsole();
  for (const ScreenCode& code : SplitScreenText(text)) {
    switch (code.kind) {
      case ScreenCode::kText:
      case ScreenCode::kMacro: con.Write(code.text); break;
      case ScreenCode::kForeground: con.SetColours(code.a, con.Background()); break;
      case ScreenCode::kBackground: con.SetColours(con.Foreground(), code.a); break;
      case ScreenCode::kMoveRight: con.Write(std::string(static_cast<std::size_t>(std::max(code.a, 0)), ' ')); break;
      case ScreenCode::kPosition: con.MoveTo(code.a, code.b); break;
    }
  }
}

void LetTheSysopRead() { Pause(kReadingSeconds, true); }

std::string FitField(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() <= w) return text + std::string(w - text.size(), ' ');
  std::string shown = text.substr(0, w);
  if (w > 0) shown.back() = kMoreFollows;
  return shown;
}

}  // namespace qd
