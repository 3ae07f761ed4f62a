#include "door/line/line_viewer.h"

#include "door/ansi.h"

namespace qd {
namespace {

std::string PositionFor(const ScreenChange& c) { return c.row > 0 ? ansi::Position(c.row, c.col) : ""; }
std::string BackgroundFor(const ScreenChange& c) { return c.bg >= 0 && c.bg <= 7 ? ansi::Background(c.bg) : ""; }

}  // namespace

std::string EncodeForCaller(const ScreenChange& c) {
  switch (c.kind) {
    case ScreenChange::kColours: return (c.fg >= 0 ? ansi::Foreground(c.fg) : "") + BackgroundFor(c);
    // The clear takes the new background, so it goes after it.
    case ScreenChange::kClear: return BackgroundFor(c) + ansi::ClearScreen();
    case ScreenChange::kPrint:
      return PositionFor(c) + (c.move_right ? ansi::MoveRight(c.text) : c.text) + (c.line_end ? "\r\n" : "");
    case ScreenChange::kEraseLine: return ansi::Position(c.row, c.col) + ansi::ClearToEndOfLine();
    case ScreenChange::kAnsiText: return c.text;
    case ScreenChange::kEcho: return PositionFor(c) + (c.fg >= 0 ? ansi::Foreground(c.fg) : "") + c.text;
    case ScreenChange::kEraseBack: return PositionFor(c) + ansi::EraseBack();
    case ScreenChange::kBlankRun: return ansi::Position(c.row, c.col) + ansi::Background(0) + c.text;
  }
  return "";
}

void LineViewer::Show(const ScreenChange& change, const Console&) {
  Line* line = connected_line_();
  if (line == nullptr) return;
  std::string bytes = EncodeForCaller(change);
  if (!bytes.empty()) line->Send(bytes);
}

}  // namespace qd
