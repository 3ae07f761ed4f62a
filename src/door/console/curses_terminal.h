// The sysop's terminal through ncursesw: a renderer that shows the console
// grid (code page 437 drawn as Unicode) and a keyboard that decodes the
// terminal's keys into the console's key texts.
//
// The grid needs 80 columns and 25 rows; with a note (WATCH's line) 24 rows
// do, the note standing in the 24th row for the grid's two status lines.
// On a smaller terminal the renderer says so in one line instead of showing
// part of it; when the terminal is resized the keyboard's next read (the
// wait for keys wakes for the resize) draws the last grid again at once, or
// the line. The first drawing clears whatever the terminal showed before.
#pragma once

#include <memory>
#include <string>

#include "door/console/console.h"
#include "door/console/keyboard.h"

namespace qd {

// Starts curses on the process's terminal. Only one may exist at a time;
// the destructor of the last of the pair gives the terminal back.
class CursesSession {
 public:
  CursesSession();
  ~CursesSession();
  std::unique_ptr<ConsoleRenderer> MakeRenderer();
  std::unique_ptr<Keyboard> MakeKeyboard();
  // A line shown under the grid when the terminal has a row there, or in
  // place of the status lines on a terminal of 24 rows (WATCH says which
  // node it shows and its keys); "" for none.
  void SetNote(const std::string& utf8);

  struct Shown;

 private:
  std::shared_ptr<Shown> shown_;
};

// The line shown instead of the grid on a terminal of `cols` x `rows`
// smaller than 80 x `need_rows`.
std::string TerminalTooSmall(int cols, int rows, int need_rows);

// Maps a curses key code (as wgetch returns it) to a key: an ordinary key
// as its character, a cursor, function or editing key as its named key. No
// key for keys the game has no use for.
Key DecodeCursesKey(int code, bool after_escape);

}  // namespace qd
