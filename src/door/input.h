// The waits for keys from the sysop's keyboard and the caller's line (keys.h
// reads them), in one place so that every wait also watches the idle limit,
// the carrier, the time limit and the sysop's function keys; and what the
// caller is shown when the idle limit or the sysop's F10 ends the visit.
#pragma once

#include <string>

#include "common/colours.h"
#include "door/console/key.h"
#include "door/console/key_decoder.h"

namespace qd {

// The keys a wait takes. The names stand in the namespace, so a wait reads
// WaitKey(kLetters); the type keeps a number from being passed for one.
enum class KeyClass {
  kAnyKey,
  kLettersDigits,  // "0-9 A-Z" and space
  kLetters,        // "A-Z" and space
  kDigits,
};
using enum KeyClass;

// A field the caller types into: its place, its colours, how many
// characters it takes (more than one: a line ended by Enter; otherwise one
// key), the keys it takes, and whether each echoed character is sent with
// its place (the caller's cursor may stand elsewhere) or at the caller's
// cursor.
struct InputField {
  int row = -1, col = -1;
  int fg = colour::kUnchanged, bg = colour::kUnchanged;
  int length = 1;
  KeyClass keys = kAnyKey;
  bool place_echo = false;
};

// Reads a line into the field and returns the text typed.
std::string ReadField(const InputField& field);
// Waits for one key of the class; a navigation key comes as its keypad
// digit (MenuKey).
Key WaitKey(KeyClass keys);
void DrainKeys();
// Waits `seconds` (a key ends it when `key_ends_it`, and stays in the
// terminal's last key as the menus take keys); the output keeps going out.
void Pause(double seconds, bool key_ends_it);
// Waits for one local key, for the sysop's tools: for ever, or at most
// `seconds` when they are 0 or more (no key when none came). A key typed
// before the wait is taken, never thrown away.
Key ReadConsoleKey(double seconds = -1);
// Whether `key`, upper-cased, belongs to the class.
bool KeyInClass(Key key, KeyClass keys);

// The notices of the visit's ends a key wait notices (shown where the visit
// ends, visit_end.h): the idle limit, and the sysop sending the caller back
// to the BBS (F10).
void ShowNoInputTimeOut();
void ShowForcedBackToBbs();

}  // namespace qd
