// What a caller's ANSI terminal makes of the bytes the game sends, reduced
// to what the byte count needs: the stream cut into tokens (a colour
// sequence, a cursor position, one character...) and a small model of the
// caller's 80x25 screen that plays tokens, so that the effect of leaving one
// out can be seen. It knows the sequences the game sends: ESC [ ... m,
// ESC [ r ; c H, ESC [ n C, ESC [ K, ESC [ 2 J, and CR, LF, BS, BEL.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd::bench {

struct Token {
  enum Kind { kColour, kPosition, kMoveRight, kEraseLine, kClear, kText, kControl, kOtherSequence };
  Kind kind;
  std::size_t offset;  // in the stream
  std::size_t length;  // bytes
  int row = 0;         // kPosition
  int col = 0;         // kPosition
};

std::vector<Token> Tokenize(std::string_view stream);
const char* KindName(Token::Kind kind);

class CallerScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Plays one token of `stream`. `skip_text` leaves a character's cell as
  // it is and only moves the cursor on, as a cursor move would.
  void Play(std::string_view stream, const Token& token, bool skip_text = false);

  // Forgets what is on the screen and the colours in force: every cell holds
  // something no character can match, so that what is drawn later shows
  // only what it draws itself, whatever was there before.
  void Forget();
  // Forgets only the colours in force.
  void ForgetColours();

  // What the caller sees: every cell with its colours, and the cursor.
  bool SameView(const CallerScreen& other) const;
  // The same, and the colours in force for what comes next.
  bool SameState(const CallerScreen& other) const;

  // Whether the cells from (row, first) to (row, last) hold blanks on the
  // background in force (what the local console writes for a move right).
  bool BlankRun(int row, int first, int last) const;
  int row() const { return row_; }
  int col() const { return col_; }

 private:
  struct Cell {
    unsigned char ch = ' ';
    std::uint8_t fg = 7;  // 0-7, plus 8 when bold
    std::uint8_t bg = 0;
    // A blank shows only its background: its foreground is not compared.
    bool operator==(const Cell& o) const { return ch == o.ch && bg == o.bg && (ch == ' ' || fg == o.fg); }
  };
  Cell& At(int row, int col) { return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }
  const Cell& At(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))]; }
  void Colour(std::string_view params);
  void Put(unsigned char ch, bool skip);
  void LineFeed();

  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool wrap_pending_ = false;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
};

}  // namespace qd::bench
