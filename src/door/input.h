// Keys from the sysop's keyboard and the caller's line, read in one place so
// that every wait also watches the idle limit, the carrier, the time limit
// and the sysop's function keys.
#pragma once

#include <string>

#include "door/console/key.h"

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
// The caller's next key when one is waiting, otherwise no key. Never waits.
// Escape sequences of cursor and function keys come decoded as the local
// keyboard's named keys (key_decoder.h); an ESC the rest of a sequence may
// follow is held back until the wait for it ends.
Key ReadLineKey();
// Seconds until a held ESC counts as the Esc key (a large number when none
// is held): a key wait must look again then.
double SecondsUntilEscapeWaitEnds();
// Forgets what the caller's keys left half decoded (tests).
void ResetLineKeys();
// A key as the menus and the table take it: a navigation key is the keypad
// digit on the same key (Up 8, Page Up 9 ...), another named key is no key,
// every other key stays as it is.
Key MenuKey(Key key);
void DrainKeys();
// One local key without waiting (no key when none).
Key ReadLocalKey();
// Waits for one local key, for the sysop's tools.
Key ReadConsoleKey();
// Whether `key`, upper-cased, belongs to the class.
bool KeyInClass(Key key, int key_class);

}  // namespace qd
