#include "door/line/terminal_model.h"

#include <algorithm>
#include <string>

namespace qd {
namespace {

constexpr unsigned char kEsc = 27;
// ANSI colour order to PC colour order (blue and red, cyan and brown swap).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Calls `each` with every number of "a;b;c" in turn; an empty one reads 0.
// False when something other than digits and semicolons is there (a
// private sequence).
template <typename Each>
bool ForEachNumber(std::string_view params, Each each) {
  int cur = 0;
  bool any = false;
  for (char c : params) {
    if (c == ';') {
      each(cur);
      cur = 0;
      any = true;
    } else if (c >= '0' && c <= '9') {
      cur = std::min(9999, cur * 10 + (c - '0'));
      any = true;
    } else {
      return false;
    }
  }
  if (any) each(cur);
  return true;
}

// How many numbers a sequence has, and the first two (the rest only
// colours use, and they read them in turn).
struct Numbers {
  std::size_t count = 0;
  int first[2] = {0, 0};
  // Reads `params`; false as ForEachNumber.
  bool Read(std::string_view params) {
    return ForEachNumber(params, [this](int n) {
      if (count < 2) first[count] = n;
      ++count;
    });
  }
  int Arg(std::size_t i) const { return i < count && i < 2 && first[i] > 0 ? first[i] : 1; }
};

// Where a glyph written at the cursor (`*row`, `*col`) goes: to the next
// row first when the cursor waits beyond the last column. `*after_col` is
// the cursor's column past it (kWrapPending after the last column). False
// when some terminal may scroll the screen for it: wrapping below the last
// row every terminal has, or, on that row, writing its last column (some
// terminals wrap at once).
bool GlyphPlace(int* row, int* col, int* after_col) {
  if (*col == TerminalModel::kWrapPending) {
    if (*row >= TerminalModel::kSureRows) return false;
    ++*row;
    *col = 1;
  }
  if (*col == TerminalModel::kCols && *row >= TerminalModel::kSureRows) return false;
  *after_col = *col < TerminalModel::kCols ? *col + 1 : TerminalModel::kWrapPending;
  return true;
}

}  // namespace

bool IsSureGlyph(unsigned char b) { return (b >= 32 && b != 127) || (b >= 3 && b <= 6); }

void TerminalModel::Lose() {
  lost_ = true;
  Forget();
}

void TerminalModel::LoseForGood() {
  lost_for_good_ = true;
  Lose();
}

void TerminalModel::Forget() {
  ForgetCells();
  cursor_known_ = false;
  pen_ = Pen{};
}

void TerminalModel::ForgetCells() {
  if (!keeps_cells_) return;
  changed_rows_ = kAllRows;
  for (auto& row : cells_)
    for (Cell& c : row) c.known = false;
}

void TerminalModel::Put(int row, int col, std::uint8_t ch, const Pen& pen) {
  if (!keeps_cells_) return;
  Touch(row);
  cells_[row - 1][col - 1] = Cell{ch, static_cast<std::uint8_t>(pen.Fg()), static_cast<std::uint8_t>(pen.bg), true};
}

void TerminalModel::Unknown(int row, int col) {
  if (!keeps_cells_) return;
  Touch(row);
  cells_[row - 1][col - 1].known = false;
}

void TerminalModel::Blank(int bg) {
  if (!keeps_cells_) return;
  changed_rows_ = kAllRows;
  for (auto& row : cells_)
    for (Cell& c : row) c = Cell{' ', 7, static_cast<std::uint8_t>(bg), true};
}

void TerminalModel::MoveTo(int row, int col) {
  row_ = row;
  col_ = col;
  cursor_known_ = true;
}

bool TerminalModel::SameView(const TerminalModel& o) const {
  if (cursor_known_ != o.cursor_known_ || (cursor_known_ && (row_ != o.row_ || col_ != o.col_))) return false;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const Cell& a = cells_[r][c];
      const Cell& b = o.cells_[r][c];
      if (a.known != b.known || (a.known && !a.Shows(b))) return false;
    }
  return true;
}

bool TerminalModel::SetColours(int fg, int bg) {
  const bool sets_fg = fg >= 0 && fg <= 15, sets_bg = bg >= 0 && bg <= 7;
  if (sets_fg && fg < 8) pen_ = Pen{fg, 0, 0, true};
  if (sets_fg && fg >= 8) {
    pen_.base = fg - 8;
    pen_.bold = 1;
  }
  if (sets_bg) pen_.bg = bg;
  return sets_fg || sets_bg;
}

bool TerminalModel::PutGlyphs(int row, int col, std::string_view text) {
  if (row > 0 && (row > kSureRows || col < 1 || col > kCols)) return false;
  // The run is tried on the cursor first: a glyph that may scroll the
  // screen leaves the model lost, and that takes the bytes.
  int r = row > 0 ? row : row_, c = row > 0 ? col : col_;
  for (const char ch : text) {
    int after = 0;
    if (!IsSureGlyph(static_cast<unsigned char>(ch)) || !GlyphPlace(&r, &c, &after)) return false;
    c = after;
  }
  if (row > 0) MoveTo(row, col);
  for (const char ch : text) Glyph(static_cast<std::uint8_t>(ch));
  return true;
}

bool TerminalModel::Follows(std::string_view bytes) const {
  thread_local TerminalModel trial = [] {
    TerminalModel m;
    m.keeps_cells_ = false;
    return m;
  }();
  trial.row_ = row_;
  trial.col_ = col_;
  trial.cursor_known_ = cursor_known_;
  trial.pen_ = pen_;
  trial.lost_ = lost_;
  trial.lost_for_good_ = lost_for_good_;
  trial.partial_ = partial_;
  return trial.Play(bytes) && trial.Trackable();
}

bool TerminalModel::Play(std::string_view bytes) {
  // A sequence cut at the end of the last bytes goes on here.
  std::string joined;
  std::string_view s = bytes;
  if (!partial_.empty()) {
    joined = partial_ + std::string(bytes);
    partial_.clear();
    s = joined;
  }
  bool exact = true;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b != kEsc) {
      exact = Byte(b) && exact;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) {
      partial_ = std::string(s.substr(i));
      return false;
    }
    if (s[i + 1] != '[') {
      // Saving or restoring the cursor (and its colours), a reset: lost
      // until the next clear. Any other escape may change how the
      // terminal shows what follows.
      const char c = s[i + 1];
      if (c == '7' || c == '8' || c == 'c') Lose();
      else LoseForGood();
      exact = false;
      i += 2;
      continue;
    }
    // ESC [ parameters, then the final byte.
    std::size_t j = i + 2;
    while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 && static_cast<unsigned char>(s[j]) <= 0x3F) ++j;
    if (j >= s.size()) {
      partial_ = std::string(s.substr(i));
      return false;
    }
    exact = Sequence(s.substr(i + 2, j - i - 2), s[j]) && exact;
    i = j + 1;
  }
  return exact;
}

bool TerminalModel::Byte(unsigned char b) {
  if (lost_) return false;
  if (IsSureGlyph(b)) return Glyph(b);
  switch (b) {
    case '\r':
      // After the last column some terminals have already gone on to the
      // next row.
      if (!cursor_known_ || col_ == kWrapPending) {
        cursor_known_ = false;
        return false;
      }
      col_ = 1;
      return true;
    case '\n':
      return LineFeed();
    case '\b':
      if (!cursor_known_ || col_ == kWrapPending) {
        cursor_known_ = false;
        return false;
      }
      col_ = std::max(1, col_ - 1);
      return true;
    case 7:
      return false;  // a bell: it changes nothing, but it must ring
    case 14:
    case 15:
      LoseForGood();  // another character set, until shifted back
      return false;
    default:
      // Tab, form feed and the rest: terminals differ.
      Lose();
      return false;
  }
}

bool TerminalModel::Glyph(std::uint8_t ch) {
  if (!cursor_known_) {
    // Somewhere on the screen a cell changed; near the bottom the screen
    // may even have scrolled.
    Lose();
    return false;
  }
  int row = row_, col = col_, after = 0;
  if (!GlyphPlace(&row, &col, &after)) {
    Lose();  // the screen may scroll
    return false;
  }
  const bool known = pen_.Known();
  if (known) Put(row, col, ch, pen_);
  else Unknown(row, col);
  row_ = row;
  col_ = after;
  return known;
}

bool TerminalModel::LineFeed() {
  if (!cursor_known_ || col_ == kWrapPending || row_ >= kSureRows) {
    // Past the last row every terminal has, the screen may scroll (after
    // the last column, a terminal that wrapped at once is a row further).
    if (!cursor_known_ || row_ >= kSureRows - (col_ == kWrapPending ? 1 : 0)) Lose();
    cursor_known_ = false;
    return false;
  }
  ++row_;
  // A terminal that returns the carriage with the line feed, and one that
  // does not, agree only from the first column.
  if (col_ != 1) cursor_known_ = false;
  return col_ == 1;
}

bool TerminalModel::Sequence(std::string_view params, char final) {
  if (!params.empty() && params[0] == '?') {
    // The cursor shown or hidden, the line wrap switched on (as it is
    // already): the screen is not followed until the next clear. Every
    // other mode may change how the terminal shows what follows.
    if ((params == "?25" && (final == 'h' || final == 'l')) || (params == "?7" && final == 'h')) Lose();
    else LoseForGood();
    return false;
  }
  // Modes, scrolling regions and the like stay after a clear.
  if (final == 'h' || final == 'l' || final == 'r') {
    LoseForGood();
    return false;
  }
  Numbers n;
  if (!n.Read(params)) {
    LoseForGood();
    return false;
  }
  if (final == 'm') return Colours(params);
  if (final == 'J') {
    if (n.count != 1 || n.first[0] != 2) {
      Lose();
      return false;
    }
    // The whole screen, in the background in force; the cursor stays on
    // some terminals and goes home on others.
    lost_ = lost_for_good_;
    if (pen_.bg >= 0 && pen_.plain) Blank(pen_.bg);
    else ForgetCells();
    cursor_known_ = false;
    return false;
  }
  if (lost_) return false;
  switch (final) {
    case 'H':
    case 'f': {
      const int row = n.Arg(0), col = std::min(n.Arg(1), kCols);
      if (row > kSureRows) {
        cursor_known_ = false;
        return false;
      }
      MoveTo(row, col);
      return true;
    }
    case 'K':
      if (n.count > 0 && n.first[0] != 0) break;
      if (!cursor_known_ || col_ == kWrapPending) {
        Lose();  // which row it erases depends on the terminal
        return false;
      }
      for (int c = col_; c <= kCols; ++c) {
        if (pen_.Known()) Put(row_, c, ' ', pen_);
        else Unknown(row_, c);
      }
      return pen_.Known();
    case 'A': case 'B': case 'C': case 'D': {
      if (!cursor_known_ || col_ == kWrapPending || n.count > 1) {
        cursor_known_ = false;
        return false;
      }
      const int k = n.Arg(0);
      if (final == 'A') row_ = std::max(1, row_ - k);
      if (final == 'C') col_ = std::min(kCols, col_ + k);
      if (final == 'D') col_ = std::max(1, col_ - k);
      if (final == 'B') {
        if (row_ + k > kSureRows) {
          cursor_known_ = false;
          return false;
        }
        row_ += k;
      }
      return true;
    }
    default:
      break;
  }
  Lose();
  return false;
}

bool TerminalModel::Colours(std::string_view params) {
  bool followed = true;
  bool any = false;
  const auto colour = [&](int p) {
    any = true;
    if (p == 0) {
      pen_ = Pen{7, 0, 0, true};
    } else if (p == 1) {
      pen_.bold = 1;
    } else if (p >= 30 && p <= 37) {
      pen_.base = kAnsiToPc[p - 30];
    } else if (p >= 40 && p <= 47) {
      pen_.bg = kAnsiToPc[p - 40];
    } else {
      // Blink, reverse, the defaults of 39 and 49 that not every terminal
      // knows ...: the colours are unknown until the next reset.
      pen_ = Pen{};
      followed = false;
    }
  };
  ForEachNumber(params, colour);
  if (!any) colour(0);
  return followed && !lost_;
}

}  // namespace qd
