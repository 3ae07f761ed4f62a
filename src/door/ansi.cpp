#include "door/ansi.h"

namespace qd::ansi {
namespace {
// PC colour order to ANSI colour order: blue and red, cyan and brown swap.
constexpr int kAnsiDigit[8] = {0, 4, 2, 6, 1, 5, 3, 7};
const std::string kEsc = "\x1b";
}  // namespace

std::string Foreground(int colour) {
  if (colour < 0 || colour > 15) return "";
  return kEsc + (colour < 8 ? "[0;3" : "[1;3") + std::to_string(kAnsiDigit[colour % 8]) + "m";
}

std::string Background(int colour) {
  if (colour < 0 || colour > 7) return "";
  return kEsc + "[4" + std::to_string(kAnsiDigit[colour]) + "m";
}

std::string Position(int row, int col) {
  return kEsc + "[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string ClearToEndOfLine() { return kEsc + "[K"; }
std::string MoveRight(const std::string& count) { return kEsc + "[" + count + "C"; }
std::string ClearScreen() { return kEsc + "[2J"; }
std::string Reset() { return kEsc + "[0m"; }
std::string MoveRightRequest(int n) { return kEsc + "J" + std::to_string(n); }
bool IsMoveRightRequest(const std::string& text) { return text.size() >= 2 && text[0] == '\x1b' && text[1] == 'J'; }
std::string EraseBack() { return "\b \b"; }
std::string SaveCursor() { return kEsc + "7"; }
std::string RestoreCursor() { return kEsc + "8"; }
std::string RequestCursorPosition() { return kEsc + "[6n"; }

}  // namespace qd::ansi
