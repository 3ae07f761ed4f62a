/*
 * Draws screens from two text files. The help file is paged 18 lines at a time under its heading
 * screen. The title file, chosen by display mode, is streamed in 23 slices while keys are polled.
 * Both files are read through RunFileStep, and the sharing-retry count is reset afterwards, so the
 * next operation on shared files starts with a fresh allowance.
 */
#include "door/file_screens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/colours.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/ansi.h"
#include "door/config.h"
#include "door/error_handler.h"
#include "door/input.h"
#include "door/keys.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "door/visit_clock.h"

namespace qd {

using namespace colour;

void ShowHelpFile(int fg) {
  TheVisitClock().table_on_screen = false;
  ShowScreen(Screen::kHelpHeading, true);
  std::vector<std::string> lines =
      RunFileStep([] { return ReadLines(kHelpFile, SharedMode()); });
  int count = 0, col = 1;
  for (std::string line : lines) {
    ++count;
    // A line starting with '~' is centred: the mark becomes a space and the column is 40 minus
    // half its length (a 20-character line starts at column 30, never left of column 1). The
    // column then holds for the lines after it.
    if (!line.empty() && line[0] == '~') {
      line[0] = ' ';
      col = std::max(1, 40 - static_cast<int>(line.size() / 2));
    }
    // Rows run from 4 to 21, the same rows that EraseLines clears between pages.
    PrintAt(line, count + 3, col, fg, kUnchanged);
    if (count == 18) {
      count = 0;
      ShowScreen(Screen::kMore, false);
      if (Upper(WaitKey(kLettersDigits)) == Key('A')) return;
      EraseLines(4, 1, 21);
      EraseLines(23, 1, 23);
    }
  }
  ShowScreen(Screen::kHelpEnd, false);
  WaitKey(kLettersDigits);
  EraseLines(23, 26, 23);
  ResetSharingRetries();
}

void ShowTitleFile() {
  WriterState& t = TheWriterState();
  if (t.display_mode == kUnknownDisplay) return;
  const std::string name = t.display_mode == kColourDisplay ? kColourTitleFile : kPlainTitleFile;
  if (!FileExists(name)) return;
  ClearScreen();
  ResetSharingRetries();
  std::string text(WithoutByteOrderMark(RunFileStep([&] { return ReadWholeFile(name, SharedMode()); })));
  if (!text.empty()) text.pop_back();  // the file's last byte is its end mark
  std::size_t clear = text.find(ansi::ClearScreen());
  if (clear != std::string::npos) text.erase(clear, ansi::ClearScreen().size());
  // Each slice is size/23 bytes, and the remainder goes out after the loop: 1000 bytes give 23
  // slices of 43 (989 bytes), then the last 11.
  std::size_t p = text.size() / 23;
  for (std::size_t i = 0; i < 23; ++i) {
    t.last_key = ReadLocalKey();
    if (CallerConnected()) {
      CheckCarrier();
      t.last_key = ReadLineKeyNow();
    }
    WriteAnsiText(text.substr(i * p, p));
    if (Upper(t.last_key) == Key('S')) {
      ResetSharingRetries();
      return;
    }
  }
  WriteAnsiText(text.substr(23 * p));
  ResetSharingRetries();
  Pause(5, true);
}

}  // namespace qd
