/*
 * Turns the screen the caller has into a target screen by writing only the cells that look
 * different, row by row from the top left. Update walks every cell; for each one that differs,
 * MoveTo picks the shortest bytes that bring the cursor there, ColoursFor the shortest colour
 * change from the pen in force, and Write sends the character and records in shown_ what the
 * caller now has. shown_, pen_ and the two "known" flags carry over from one Update to the next,
 * so each call starts where the last one ended. Last, the cursor goes where the target has it and
 * its visibility follows.
 */
#include "changed_cells.h"

#include <map>
#include <utility>

namespace qd::bench {
namespace {

// PC colour order to ANSI colour order: blue and red, cyan and brown swap.
constexpr int kAnsiDigit[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A cell's character as the code page 437 byte that draws it: the printable
// bytes, and the card suits (bytes 3 to 6), which a caller's terminal shows
// as glyphs.
unsigned char Cp437Byte(char32_t ch) {
  // Built on the first call. Bytes 32 to 126 stand for themselves and the others go through the
  // code page; emplace keeps the first byte found when two bytes give the same character. A
  // character with no byte is drawn as '?'.
  static const std::map<char32_t, unsigned char> bytes = [] {
    std::map<char32_t, unsigned char> m;
    for (int b = 3; b <= 255; ++b) {
      if ((b > 6 && b < 32) || b == 127) continue;
      const char32_t c = b < 128 && b >= 32 ? static_cast<char32_t>(b) : test::Cp437ToUnicode(static_cast<unsigned char>(b));
      m.emplace(c, static_cast<unsigned char>(b));
    }
    return m;
  }();
  const auto it = bytes.find(ch);
  return it == bytes.end() ? '?' : it->second;
}

// A count of 1 is left out: Csi(1, 'C') gives ESC [ C and Csi(3, 'D') gives ESC [ 3 D.
std::string Csi(int n, char final) { return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final; }

std::string Position(int row, int col) {
  // (1,1) gives ESC [ H, (5,1) gives ESC [ 5 H, and (5,12) gives ESC [ 5 ; 12 H.
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// A reversed space shows its foreground as its colour, so it is not blank.
bool Blank(const test::Cell& c) { return c.ch == U' ' && !c.reverse; }

}  // namespace

bool LookSame(const test::Cell& a, const test::Cell& b) {
  return a.ch == b.ch && a.bg == b.bg && a.blink == b.blink && a.reverse == b.reverse && (Blank(a) || a.fg == b.fg);
}

ScreenImage ScreenImage::Of(const test::Screen& screen) {
  ScreenImage image;
  image.rows = screen.rows();
  image.cols = screen.cols();
  image.cells.reserve(static_cast<std::size_t>(image.rows * image.cols));
  for (int row = 1; row <= image.rows; ++row)
    for (int col = 1; col <= image.cols; ++col) image.cells.push_back(screen.At(row, col));
  image.cursor = screen.Cursor();
  image.cursor_visible = screen.CursorVisible();
  return image;
}

bool ScreenImage::SameView(const ScreenImage& other) const {
  // The sizes are checked first, so both cell vectors line up index by index.
  if (rows != other.rows || cols != other.cols || cursor != other.cursor || cursor_visible != other.cursor_visible) return false;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (!LookSame(cells[i], other.cells[i])) return false;
  return true;
}

ChangedCellsEncoder::ChangedCellsEncoder(ScreenImage shown) : shown_(std::move(shown)) {}

std::string ChangedCellsEncoder::MoveTo(int row, int col) const {
  const int r = shown_.cursor.row, c = shown_.cursor.col;
  // With the cursor unknown, only the absolute position is certain to land.
  if (cursor_known_ && r == row && c == col) return "";
  std::string best = Position(row, col);
  auto consider = [&best](std::string move) {
    if (move.size() < best.size()) best = std::move(move);
  };
  if (!cursor_known_) return best;
  if (r == row) {
    if (col == 1) consider("\r");
    if (col < c) consider(Csi(c - col, 'D'));
    if (col > c) {
      consider(Csi(col - c, 'C'));
      // Writing the cells in between again, when the colours in force draw
      // them as they are.
      std::string again;
      // Example: cursor at (3,10), target (3,12). The absolute move costs 7 bytes and ESC [ 2 C
      // costs 4; two cells the pen draws as they are cost 2. The loop stops at the first cell that
      // would change, and such a rewrite is only considered when every cell up to the target
      // matched.
      for (int k = c; k < col && pen_known_; ++k) {
        const test::Cell& cell = shown_.At(row, k);
        const test::Cell drawn{cell.ch, pen_.fg, pen_.bg, pen_.fg >= 8, pen_.blink, pen_.reverse};
        if (!LookSame(cell, drawn)) break;
        again += static_cast<char>(Cp437Byte(cell.ch));
      }
      if (static_cast<int>(again.size()) == col - c) consider(again);
    }
  }
  if (c == col && row > r) consider(Csi(row - r, 'B'));
  if (c == col && row < r) consider(Csi(r - row, 'A'));
  // The next row's start costs 2 bytes ("\r\n"). Rows further down are reached with CR and then a
  // move down.
  if (col == 1 && row > r) consider(row == r + 1 ? "\r\n" : "\r" + Csi(row - r, 'B'));
  return best;
}

std::string ChangedCellsEncoder::ColoursFor(const test::Cell& cell) {
  // A blank shows no foreground: it keeps the one in force.
  Pen want{Blank(cell) && pen_known_ ? pen_.fg : cell.fg, cell.bg, cell.blink, cell.reverse};
  // Bold, blink and reverse are switched off only by a reset, which also
  // brings back the default colours (7 on 0).
  const bool reset =
      !pen_known_ || (pen_.fg >= 8 && want.fg < 8) || (pen_.blink && !want.blink) || (pen_.reverse && !want.reverse);
  // After a reset a blank's foreground is free to choose, and 7 is what the reset already gives,
  // so no foreground parameter is needed.
  if (reset && Blank(cell)) want.fg = 7;
  const bool bold = want.fg >= 8;
  const Pen from = reset ? Pen{} : pen_;
  std::string params;
  auto add = [&params](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
  if (reset) add("0");
  if (bold && from.fg < 8) add("1");
  if (want.blink && !from.blink) add("5");
  if (want.reverse && !from.reverse) add("7");
  // Example: pen 7 on 0 known, cell 12 on 0. There is no reset, so bold adds "1", and 12 % 8 = 4
  // maps to ANSI 1, adding "31": the result is ESC [ 1 ; 31 m.
  if (want.fg % 8 != from.fg % 8) add("3" + std::to_string(kAnsiDigit[want.fg % 8]));
  if (want.bg != from.bg) add("4" + std::to_string(kAnsiDigit[want.bg % 8]));
  // The pen is recorded even when nothing is sent.
  pen_ = want;
  pen_known_ = true;
  return params.empty() ? "" : "\x1b[" + params + "m";
}

void ChangedCellsEncoder::Write(std::string& out, const test::Cell& cell) {
  out += ColoursFor(cell);
  out += static_cast<char>(Cp437Byte(cell.ch));
  test::Position& cursor = shown_.cursor;
  // The cell is stored as the pen draws it, so later comparisons see what the caller really has.
  shown_.cells[static_cast<std::size_t>((cursor.row - 1) * shown_.cols + (cursor.col - 1))] =
      test::Cell{cell.ch, pen_.fg, pen_.bg, pen_.fg >= 8, pen_.blink, pen_.reverse};
  // After a write into the last column the next MoveTo falls back to an absolute position.
  if (cursor.col == shown_.cols) cursor_known_ = false;
  else ++cursor.col;
}

std::string ChangedCellsEncoder::Update(const ScreenImage& target) {
  std::string out;
  for (int row = 1; row <= target.rows; ++row) {
    for (int col = 1; col <= target.cols; ++col) {
      // Cells that look the same to the caller cost nothing.
      if (LookSame(shown_.At(row, col), target.At(row, col))) continue;
      out += MoveTo(row, col);
      shown_.cursor = {row, col};
      cursor_known_ = true;
      Write(out, target.At(row, col));
    }
  }
  out += MoveTo(target.cursor.row, target.cursor.col);
  shown_.cursor = target.cursor;
  cursor_known_ = true;
  // The visibility sequence is sent only when it changes.
  if (target.cursor_visible != shown_.cursor_visible) out += target.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
  shown_.cursor_visible = target.cursor_visible;
  return out;
}

}  // namespace qd::bench
