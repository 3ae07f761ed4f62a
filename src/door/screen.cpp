#include "door/screen.h"

#include <algorithm>
#include <string>

#include "common/colours.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/identity.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/ansi.h"
#include "door/config.h"
#include "door/platform.h"
#include "door/screen_file.h"
#include "door/terminal.h"
#include "door/visit_clock.h"

namespace qd {

using namespace colour;

namespace {

MacroValues CurrentMacroValues() {
  const DoorConfig& config = TheDoorConfig();
  MacroValues v;
  v.title = kTitle;
  v.version = kVersion;
  v.notice = kNotice;
  v.bbs_software = config.bbs_software;
  v.comment = config.comment;
  v.time_adjustment = TheVisitClock().time_adjustment;
  v.bbs_name = config.bbs_name;
  v.sysop_name = config.sysop_name;
  v.base_name = kBaseName;
  return v;
}

bool HotKeyStops() {
  const WriterState& t = TheWriterState();
  return t.hot_key_mode && Upper(t.last_key).In(t.hot_keys);
}

// The door's screens go through its writer, to the console and the caller;
// in hot-key mode a hot key stops the drawing and stays in last key.
class DoorPainter : public ScreenPainter {
 public:
  void Text(const std::string& text) override { PrintHere(text, kUnchanged, kUnchanged); }
  void Foreground(int colour) override { SetColours(colour, kUnchanged); }
  void Background(int colour) override { SetColours(kUnchanged, colour); }
  void Clear() override { ClearWindow(kUnchanged); }
  void MoveRight(int columns) override { PrintHere(ansi::MoveRightRequest(columns), kUnchanged, kUnchanged); }
  void MoveTo(int row, int col) override { PrintAt("", row, col, kUnchanged, kUnchanged); }
  bool GoOn() override { return !HotKeyStops(); }
};

}  // namespace

void ShowScreen(Screen screen, bool clear_first) {
  // A menu drawn in hot-key mode starts with no key.
  if (TheWriterState().hot_key_mode) TheWriterState().last_key = Key();
  if (clear_first) ClearScreen();
  std::string text =
      RunFileStep([&] { return ReadScreenText(kScreenLibraryFile, ScreenNumber(screen), SharedMode()); });
  const MacroValues values = CurrentMacroValues();
  DoorPainter painter;
  DrawScreenText(text, &values, painter);
}

}  // namespace qd
