/*
 * Turns an ANSI byte stream into tokens and replays them onto a fixed grid of cells. Tokenize
 * records only the offset and length of each token in the stream, so Play must be given the same
 * stream the tokens came from. CallerScreen keeps a 1-based cursor, a pending-wrap flag and the
 * current colours. Forget marks every cell and both colours unknown (0xFF), and SameView and
 * SameState compare two screens with or without their colours.
 */
#include "caller_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace qd::bench {
namespace {

constexpr char kEsc = '\x1b';

// The numbers of "r;c" ("" and missing ones read `fallback`).
std::vector<int> Numbers(std::string_view params, int fallback) {
  // Splits on ';' and converts each part with atoi: "5;" gives {5, fallback}, "" gives {fallback},
  // and "x" gives {0}.
  std::vector<int> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = params.find(';', start);
    std::string_view part = params.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    out.push_back(part.empty() ? fallback : std::atoi(std::string(part).c_str()));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

}  // namespace

const char* KindName(Token::Kind kind) {
  switch (kind) {
    case Token::kColour: return "colour";
    case Token::kPosition: return "position";
    case Token::kMoveRight: return "move right";
    case Token::kEraseLine: return "erase line";
    case Token::kClear: return "clear";
    case Token::kText: return "text";
    case Token::kControl: return "control";
    case Token::kOtherSequence: return "other sequence";
  }
  return "?";
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == kEsc && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) ++j;
      // A trailing partial sequence gives no token, and tokenizing stops there.
      if (j >= s.size()) break;  // cut short at the end of the stream
      Token t{Token::kOtherSequence, i, j + 1 - i};
      const std::string_view params = s.substr(i + 2, j - i - 2);
      switch (s[j]) {
        case 'm': t.kind = Token::kColour; break;
        case 'C': t.kind = Token::kMoveRight; break;
        case 'K': t.kind = Token::kEraseLine; break;
        // Only "2J" clears the screen; other J forms play as nothing.
        case 'J': t.kind = params == "2" ? Token::kClear : Token::kOtherSequence; break;
        case 'H': {
          t.kind = Token::kPosition;
          // Missing numbers read 1, so "H" gives (1,1) and ";5H" gives (1,5).
          std::vector<int> n = Numbers(params, 1);
          t.row = n[0];
          t.col = n.size() > 1 ? n[1] : 1;
          break;
        }
        default: break;
      }
      tokens.push_back(t);
      i = j + 1;
      continue;
    }
    // An ESC not followed by '[' becomes a control token that Play ignores; every other byte,
    // including bytes of 0x80 and above, is one text token.
    const bool control = c == '\r' || c == '\n' || c == '\b' || c == '\a' || c == kEsc;
    tokens.push_back(Token{control ? Token::kControl : Token::kText, i, 1});
    ++i;
  }
  return tokens;
}

void CallerScreen::Colour(std::string_view params) {
  // Bit 8 of fg_ marks bright: "1;31" gives fg 9, and a following "22" gives 1. Empty parameters
  // read 0, which resets the colours, and codes outside these ranges are ignored.
  for (int p : Numbers(params, 0)) {
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
    } else if (p == 1) {
      fg_ |= 8;
    } else if (p == 22) {
      fg_ &= 7;
    } else if (p >= 30 && p <= 37) {
      fg_ = static_cast<std::uint8_t>((fg_ & 8) | (p - 30));
    } else if (p >= 40 && p <= 47) {
      bg_ = static_cast<std::uint8_t>(p - 40);
    }
  }
}

void CallerScreen::LineFeed() {
  // Scrolling happens only on the last row: the rows move up one and the new bottom row is blank
  // in the current colours.
  if (row_ < kRows) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), Cell{' ', fg_, bg_});
}

// Writing in the last column leaves the cursor there until the next
// character, which goes to the start of the next line (as VT terminals do).
void CallerScreen::Put(unsigned char ch, bool skip) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    col_ = 1;
    LineFeed();
  }
  // With skip the cell keeps its content, but the cursor still advances.
  if (!skip) At(row_, col_) = Cell{ch, fg_, bg_};
  if (col_ < kCols) ++col_;
  else wrap_pending_ = true;
}

void CallerScreen::Play(std::string_view stream, const Token& t, bool skip_text) {
  const std::string_view bytes = stream.substr(t.offset, t.length);
  // Text and colour changes keep a pending wrap; every other token cancels it, so a position given
  // after writing in the last column takes effect directly.
  if (t.kind != Token::kText && t.kind != Token::kColour) wrap_pending_ = false;
  switch (t.kind) {
    // Removes ESC '[' and the final 'm'.
    case Token::kColour: Colour(bytes.substr(2, bytes.size() - 3)); break;
    case Token::kPosition:
      row_ = std::clamp(t.row, 1, kRows);
      col_ = std::clamp(t.col, 1, kCols);
      break;
    // atoi stops at the 'C'; a count of 0 or none moves one column, and the move stops at the last
    // column.
    case Token::kMoveRight: col_ = std::min(kCols, col_ + std::max(1, std::atoi(std::string(bytes.substr(2)).c_str()))); break;
    case Token::kEraseLine:
      // Erases from the cursor to the end of the line in the current colours, without moving the
      // cursor.
      for (int c = col_; c <= kCols; ++c) At(row_, c) = Cell{' ', fg_, bg_};
      break;
    case Token::kClear: cells_.fill(Cell{' ', fg_, bg_}); break;
    case Token::kText: Put(static_cast<unsigned char>(bytes[0]), skip_text); break;
    case Token::kControl:
      // A bell or lone ESC leaves the cursor unchanged; backspace stops at column 1.
      if (bytes[0] == '\r') col_ = 1;
      else if (bytes[0] == '\n') LineFeed();
      else if (bytes[0] == '\b' && col_ > 1) --col_;
      break;
    case Token::kOtherSequence: break;
  }
}

void CallerScreen::Forget() {
  // A cell marked 0xFF matches no written cell until it is drawn again.
  cells_.fill(Cell{0, 0xFF, 0xFF});
  ForgetColours();
}

void CallerScreen::ForgetColours() {
  fg_ = 0xFF;
  bg_ = 0xFF;
}

bool CallerScreen::SameView(const CallerScreen& o) const {
  return cells_ == o.cells_ && row_ == o.row_ && col_ == o.col_ && wrap_pending_ == o.wrap_pending_;
}

bool CallerScreen::SameState(const CallerScreen& o) const { return SameView(o) && fg_ == o.fg_ && bg_ == o.bg_; }

bool CallerScreen::BlankRun(int row, int first, int last) const {
  for (int c = first; c <= last; ++c) {
    const Cell& cell = At(row, c);
    // A cell is blank only if it holds a space on the current background; its foreground is not
    // checked.
    if (cell.ch != ' ' || cell.bg != bg_) return false;
  }
  return true;
}

}  // namespace qd::bench
