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

std::string ShortPosition(int row, int col) {
  if (col == 1) return row == 1 ? kEsc + "[H" : kEsc + "[" + std::to_string(row) + "H";
  return Position(row, col);
}

namespace {
std::string Move(int n, char final) { return kEsc + "[" + (n == 1 ? "" : std::to_string(n)) + final; }

void AddParameter(std::string* params, int p) {
  if (!params->empty()) *params += ';';
  *params += std::to_string(p);
}
}  // namespace

std::string CursorUp(int n) { return Move(n, 'A'); }
std::string CursorDown(int n) { return Move(n, 'B'); }
std::string CursorForward(int n) { return Move(n, 'C'); }
std::string CursorBack(int n) { return Move(n, 'D'); }

std::string ColourChange(int from_fg, int from_bg, int to_fg, int to_bg) {
  const bool to_bold = to_fg >= 8;
  // From a reset: grey on black, not bold.
  std::string reset = "0";
  if (to_bold) AddParameter(&reset, 1);
  if (to_fg % 8 != 7) AddParameter(&reset, 30 + kAnsiDigit[to_fg % 8]);
  if (to_bg != 0) AddParameter(&reset, 40 + kAnsiDigit[to_bg]);
  std::string params = reset;
  // Without one, when the colours in force are known and need not lose
  // their brightness (only a reset takes it away on every terminal).
  if (from_fg >= 0 && !(from_fg >= 8 && !to_bold)) {
    std::string direct;
    if (to_bold && from_fg < 8) AddParameter(&direct, 1);
    if (to_fg % 8 != from_fg % 8) AddParameter(&direct, 30 + kAnsiDigit[to_fg % 8]);
    if (to_bg != from_bg) AddParameter(&direct, 40 + kAnsiDigit[to_bg]);
    if (direct.empty()) return "";
    if (direct.size() <= params.size()) params = direct;
  }
  return kEsc + "[" + params + "m";
}

}  // namespace qd::ansi
