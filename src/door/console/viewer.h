// The viewers of the door's screen, fed the way a terminal multiplexer feeds
// its attached clients: one writer (the door kit's output operations)
// changes the 80 x 25 grid and hands each change to every viewer in the
// list, and each viewer has its own encoder. The caller's line turns the
// changes into code page 437 text with ANSI sequences; the sysop's terminal
// and any attached watcher draw the grid itself when the door is about to
// wait. The grid keeps a count of its changes, so a viewer that draws it
// knows whether anything moved since it last looked.
#pragma once

#include <string>

#include "door/console/console.h"

namespace qd {

// One change the writer made, as the caller is to see it. The grid already
// holds it when a viewer is told. Changes made to the grid alone (the
// sysop's status lines, the local half of the chat) are not announced:
// viewers that show the grid see them at the next Present.
struct ScreenChange {
  enum Kind {
    kColours,    // fg: -1 unchanged or 0-15; bg: -1 unchanged or 0-7
    kPrint,      // text at row, col (row <= 0: at the cursor), then a line
                 // end when line_end; with move_right, text is a column count
    kEraseLine,  // row, from col to the end of the row
    kAnsiText,   // text already holding ANSI sequences (the title file)
    kEcho,       // text (a key typed at a prompt, the chat's keys) at row,
                 // col (row <= 0: at the cursor), in colour fg when fg >= 0
    kEraseBack,  // the character left of the cursor erased; the cursor is
                 // first put at row, col when row > 0
    kBlankRun,   // text (spaces) at row, col on a black background
    kClear,      // the text window cleared, in bg when bg is 0-7
  };
  Kind kind = kPrint;
  int fg = -1, bg = -1;
  int row = 0, col = 0;
  std::string text = {};
  bool move_right = false;
  bool line_end = false;
};

class Viewer {
 public:
  virtual ~Viewer() = default;
  // One change, in the order the writer made them.
  virtual void Show(const ScreenChange& change, const Console& grid) = 0;
  // The door is about to wait: bring the view up to date.
  virtual void Present(const Console& grid) = 0;
};

// The list of viewers, in the order they were added (the caller's line is
// added first, by the writer). A viewer is added once and stays until
// removed; it must be removed before it is destroyed.
void AddViewer(Viewer* viewer);
void RemoveViewer(Viewer* viewer);
// Hands `change`, made on `grid`, to every viewer.
void ShowChange(const ScreenChange& change, const Console& grid);
// Every viewer brings its view of `grid` up to date (called before every
// wait).
void PresentViewers(const Console& grid);

}  // namespace qd
