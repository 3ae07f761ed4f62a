// Keys from the sysop's keyboard and the caller's line, read in one place so
// that every wait also watches the idle limit, the carrier, the time limit
// and the sysop's function keys.
#pragma once

#include <string>

namespace qd {

enum KeyClass {
  kAnyKey = 0,
  kLettersDigits = 1,  // "0-9 A-Z" and space
  kLetters = 2,        // "A-Z" and space
  kDigits = 3,
};

inline constexpr int kIdleLimitSeconds = 300;
// How long one pass of a key wait sleeps when nothing arrives.
inline constexpr double kWaitSlice = 0.25;

std::string ReadField(int row, int col, int fg, int bg, int max_len, int key_class, int echo_mode);
std::string WaitKey(int key_class);
// One byte from the line when one is waiting, otherwise empty. Never waits.
std::string ReadLineKey();
void DrainKeys();
// One local key without waiting ("" when none).
std::string ReadLocalKey();
// Waits for one local key: its code, or 256 + the scan code of an extended key.
int ReadConsoleKeyCode();
// Whether `key`, upper-cased, belongs to the class.
bool KeyInClass(const std::string& key, int key_class);

}  // namespace qd
