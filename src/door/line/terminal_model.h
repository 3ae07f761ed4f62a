// What the caller's ANSI terminal shows, as far as the bytes the door sent
// tell: its cells, its cursor and the colours in force. The caller's viewer
// keeps two: the screen the caller is to see (every change put on it as
// its bytes, encoded whole, would put it) and the screen the caller has
// been sent, and sends the difference (cell_encoder.h).
//
// Only what every caller's terminal does alike counts as known. Terminals
// differ in how many rows they have (24 or 25), where ESC [2J leaves the
// cursor, what a carriage return or a line feed does after the last
// column, whether a line feed also returns the carriage, and what the
// control bytes other than CR, LF and BS do; bytes whose effect depends on
// that leave the cursor or the cells unknown, and a sequence the model does
// not know leaves all of it lost until the next clear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qd {

class TerminalModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  // Every caller's terminal has this many rows: a line feed below it, or a
  // line wrapping below it, may scroll.
  static constexpr int kSureRows = 24;
  // The column of a cursor that waits beyond the last one after a
  // character was written there: the next character goes to the next row.
  static constexpr int kWrapPending = kCols + 1;

  struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;  // 0-15, bold included
    std::uint8_t bg = 0;  // 0-7
    bool known = false;
    // A blank shows only its background.
    bool Shows(const Cell& o) const { return ch == o.ch && bg == o.bg && (ch == ' ' || fg == o.fg); }
  };

  // The colours in force: PC colour numbers, -1 while unknown.
  struct Pen {
    int base = -1;  // 0-7
    int bold = -1;  // 0 or 1
    int bg = -1;    // 0-7
    // Reset since anything the model does not follow (blink, reverse ...)
    // may have been set.
    bool plain = false;
    bool Known() const { return base >= 0 && bold >= 0 && bg >= 0 && plain; }
    int Fg() const { return base + 8 * bold; }
    bool operator==(const Pen&) const = default;
  };

  // Plays bytes as the terminal receives them. Returns true when each of
  // them had the same, known effect on every terminal.
  bool Play(std::string_view bytes);

  // Whether Play(bytes) would have the same, known effect on every terminal
  // and leave the model trackable; the model stays as it is. Only the
  // cursor, the colours and what is lost decide that, so the bytes are
  // tried on those alone, without a copy of the cells.
  bool Follows(std::string_view bytes) const;

  // Known cursor, known colours, nothing lost: a change can be followed.
  bool Trackable() const { return !lost_ && cursor_known_ && pen_.Known(); }
  // Trackable, and no sequence half played: a change can go on straight.
  bool Settled() const { return Trackable() && partial_.empty(); }

  // The two changes a key's answer is mostly made of, put straight on a
  // settled model, each with the effect Play has on its bytes; the model
  // stays settled.
  // The colours ESC [ 0;3x m (fg 0-7, from a reset) or ESC [ 1;3x m (fg
  // 8-15, the background kept), then ESC [ 4x m for `bg` 0-7, set; a
  // colour out of range is not sent. False when nothing is.
  bool SetColours(int fg, int bg);
  // ESC [ row;col H when `row` > 0, then `text`: only when each byte is a
  // glyph put where every terminal puts it (no scrolling). Otherwise
  // false, and the model unchanged.
  bool PutGlyphs(int row, int col, std::string_view text);

  bool Lost() const { return lost_; }
  // Nothing known until the next clear (text that holds sequences of its
  // own, bytes sent to the terminal as they are).
  void Lose();
  // Nothing known for the rest of the visit: the terminal was switched to
  // a mode the model does not follow.
  void LoseForGood();
  // Nothing known about the cells, the cursor or the colours, until they
  // are written again (a terminal that may have lost track of its screen).
  void Forget();

  const Cell& At(int row, int col) const { return cells_[row - 1][col - 1]; }
  void Put(int row, int col, std::uint8_t ch, const Pen& pen);
  // Every cell blank in `bg`: what ESC [2J leaves.
  void Blank(int bg);
  bool CursorKnown() const { return cursor_known_; }
  int Row() const { return row_; }
  int Col() const { return col_; }
  void MoveTo(int row, int col);
  void ForgetCursor() { cursor_known_ = false; }
  const Pen& pen() const { return pen_; }
  void SetPen(const Pen& pen) { pen_ = pen; }
  // The screen and the cursor as the caller sees them.
  bool SameView(const TerminalModel& o) const;
  // The rows whose cells changed since the last call (bit row - 1), so
  // that a comparison with another model can skip the rest.
  std::uint32_t TakeChangedRows() { return std::exchange(changed_rows_, 0); }
  static constexpr std::uint32_t kAllRows = (1u << kRows) - 1;

 private:
  // One byte that is no part of a sequence.
  bool Byte(unsigned char b);
  // ESC [ params final; false when the model does not follow it.
  bool Sequence(std::string_view params, char final);
  bool Colours(std::string_view params);
  bool Glyph(std::uint8_t ch);
  bool LineFeed();
  void ForgetCells();

  void Touch(int row) { changed_rows_ |= 1u << (row - 1); }
  // A cell whose contents no longer are known.
  void Unknown(int row, int col);

  Cell cells_[kRows][kCols];
  std::uint32_t changed_rows_ = kAllRows;
  int row_ = 1, col_ = 1;
  bool cursor_known_ = false;
  // A caller's terminal starts with no blink, reverse or the like: its
  // colours are known once the door has set all three.
  Pen pen_{.plain = true};
  bool lost_ = true;
  bool lost_for_good_ = false;
  // The start of a sequence the last bytes ended in.
  std::string partial_;
  // False in the model Follows tries bytes on: it keeps no cells.
  bool keeps_cells_ = true;
};

// Whether a byte shows as a glyph on every caller's terminal: printable
// ASCII, the code page 437 glyphs of 128 to 255, and the card suits (3 to 6).
bool IsSureGlyph(unsigned char b);

}  // namespace qd
