// The waits for keys from the sysop's keyboard and the caller's line (keys.h
// reads them), in one place so that every wait also watches the idle limit,
// the carrier, the time limit and the sysop's function keys.
#pragma once

#include <string>

#include "door/console/key.h"
#include "door/console/key_decoder.h"

namespace qd {

enum KeyClass {
  kAnyKey = 0,
  kLettersDigits = 1,  // "0-9 A-Z" and space
  kLetters = 2,        // "A-Z" and space
  kDigits = 3,
};

// Reads a line of up to `max_len` characters of the class at the place and
// returns the text typed.
std::string ReadField(int row, int col, int fg, int bg, int max_len, int key_class, int echo_mode);
// Waits for one key of the class; a navigation key comes as its keypad
// digit (MenuKey).
Key WaitKey(int key_class);
void DrainKeys();
// Waits `seconds` (a key ends it when `key_ends_it`, and stays in the
// terminal's last key as the menus take keys); the output keeps going out.
void Pause(double seconds, bool key_ends_it);
// Waits for one local key, for the sysop's tools: for ever, or at most
// `seconds` when they are 0 or more (no key when none came). A key typed
// before the wait is taken, never thrown away.
Key ReadConsoleKey(double seconds = -1);
// Whether `key`, upper-cased, belongs to the class.
bool KeyInClass(Key key, int key_class);

}  // namespace qd
