#include "door/ansi.h"

namespace qd::ansi {
namespace {
// PC colour order to ANSI colour order: blue and red, cyan and brown swap.
constexpr int kAnsiDigit[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr char kEsc = '\x1b';

// Appends the decimal digits of `n` (0 or more) without a temporary string.
void AppendNumber(std::string* out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out->push_back(digits[--len]);
}

// How many digits AppendNumber appends for `n`.
std::size_t NumberSize(int n) {
  std::size_t size = 1;
  for (; n >= 10; n /= 10) ++size;
  return size;
}

void AppendCsi(std::string* out) {
  out->push_back(kEsc);
  out->push_back('[');
}

template <typename Append>
std::string Built(Append append) {
  std::string s;
  append(&s);
  return s;
}
}  // namespace

void AppendForeground(std::string* out, int colour) {
  if (colour < 0 || colour > 15) return;
  AppendCsi(out);
  out->append(colour < 8 ? "0;3" : "1;3");
  out->push_back(static_cast<char>('0' + kAnsiDigit[colour % 8]));
  out->push_back('m');
}

void AppendBackground(std::string* out, int colour) {
  if (colour < 0 || colour > 7) return;
  AppendCsi(out);
  out->push_back('4');
  out->push_back(static_cast<char>('0' + kAnsiDigit[colour]));
  out->push_back('m');
}

void AppendPosition(std::string* out, int row, int col) {
  AppendCsi(out);
  AppendNumber(out, row);
  out->push_back(';');
  AppendNumber(out, col);
  out->push_back('H');
}

void AppendShortPosition(std::string* out, int row, int col) {
  if (col != 1) return AppendPosition(out, row, col);
  AppendCsi(out);
  if (row != 1) AppendNumber(out, row);
  out->push_back('H');
}

std::size_t ShortPositionSize(int row, int col) {
  if (col != 1) return 4 + NumberSize(row) + NumberSize(col);
  return 3 + (row != 1 ? NumberSize(row) : 0);
}

void AppendCursorMove(std::string* out, int n, char final) {
  AppendCsi(out);
  if (n != 1) AppendNumber(out, n);
  out->push_back(final);
}

std::size_t CursorMoveSize(int n) { return 3 + (n != 1 ? NumberSize(n) : 0); }

std::string Foreground(int colour) {
  return Built([&](std::string* s) { AppendForeground(s, colour); });
}

std::string Background(int colour) {
  return Built([&](std::string* s) { AppendBackground(s, colour); });
}

std::string Position(int row, int col) {
  return Built([&](std::string* s) { AppendPosition(s, row, col); });
}

std::string ClearToEndOfLine() { return "\x1b[K"; }
std::string MoveRight(const std::string& count) { return "\x1b[" + count + "C"; }
std::string ClearScreen() { return "\x1b[2J"; }
std::string Reset() { return "\x1b[0m"; }
std::string MoveRightRequest(int n) { return "\x1bJ" + std::to_string(n); }
bool IsMoveRightRequest(const std::string& text) { return text.size() >= 2 && text[0] == '\x1b' && text[1] == 'J'; }
std::string EraseBack() { return "\b \b"; }
std::string SaveCursor() { return "\x1b" "7"; }
std::string RestoreCursor() { return "\x1b" "8"; }
std::string RequestCursorPosition() { return "\x1b[6n"; }

namespace {
// Up to four parameters of an ESC [ ... m, kept without allocating.
struct Params {
  int p[4];
  int count = 0;
  std::size_t width = 0;  // the characters they take, semicolons included
  void Add(int v) {
    width += (count > 0 ? 1 : 0) + (v >= 10 ? 2 : 1);
    p[count++] = v;
  }
};
}  // namespace

void AppendColourChange(std::string* out, int from_fg, int from_bg, int to_fg, int to_bg) {
  const bool to_bold = to_fg >= 8;
  // From a reset: grey on black, not bold.
  Params reset;
  reset.Add(0);
  if (to_bold) reset.Add(1);
  if (to_fg % 8 != 7) reset.Add(30 + kAnsiDigit[to_fg % 8]);
  if (to_bg != 0) reset.Add(40 + kAnsiDigit[to_bg]);
  const Params* params = &reset;
  // Without one, when the colours in force are known and need not lose
  // their brightness (only a reset takes it away on every terminal).
  Params direct;
  if (from_fg >= 0 && !(from_fg >= 8 && !to_bold)) {
    if (to_bold && from_fg < 8) direct.Add(1);
    if (to_fg % 8 != from_fg % 8) direct.Add(30 + kAnsiDigit[to_fg % 8]);
    if (to_bg != from_bg) direct.Add(40 + kAnsiDigit[to_bg]);
    if (direct.count == 0) return;
    if (direct.width <= reset.width) params = &direct;
  }
  AppendCsi(out);
  for (int i = 0; i < params->count; ++i) {
    if (i > 0) out->push_back(';');
    AppendNumber(out, params->p[i]);
  }
  out->push_back('m');
}

}  // namespace qd::ansi
