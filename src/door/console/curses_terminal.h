// The sysop's terminal through ncursesw: a renderer that shows the console
// grid (code page 437 drawn as Unicode) and a keyboard that decodes the
// terminal's keys into the console's key texts.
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
};

// Maps a curses key code (as wgetch returns it) to a key text: an ordinary
// key as its character, an extended key as character 0 and the PC scan
// character. Empty for keys the game has no use for.
std::string DecodeCursesKey(int code, bool after_escape);

}  // namespace qd
