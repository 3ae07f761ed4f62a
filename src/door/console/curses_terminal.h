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

#include <poll.h>
#include <signal.h>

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
  // poll() that also wakes for a resize. The resize signal stays blocked
  // outside this wait, so one that comes while the keys are being read or
  // a screen is drawn is not lost: it wakes the next wait at once, and the
  // keyboard's next read repaints.
  int Poll(pollfd* fds, nfds_t count, int timeout_ms) const;

  struct Shown;

 private:
  std::shared_ptr<Shown> shown_;
  sigset_t mask_before_;  // the process's signal mask before curses started
  sigset_t wait_mask_;    // that mask with the resize signal let through
};

// The line shown instead of the grid on a terminal of `cols` x `rows`
// smaller than 80 x `need_rows`.
std::string TerminalTooSmall(int cols, int rows, int need_rows);

// Maps a curses key code (as wgetch returns it) to a key: an ordinary key
// as its character, a cursor, function or editing key as its named key. No
// key for keys the game has no use for.
Key DecodeCursesKey(int code, bool after_escape);

}  // namespace qd
