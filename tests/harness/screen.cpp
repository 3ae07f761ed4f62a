// The decoded screen: libvterm keeps the cells; this file reads them back in
// the game's vocabulary (rows and columns from 1, PC colour numbers).
#include <vterm.h>

#include <cstdio>

#include "harness/harness.h"
#include "harness/utf8.h"

namespace qd::test {

struct Screen::Vt {
  VTerm* term = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  ~Vt() {
    if (term != nullptr) vterm_free(term);
  }
};

namespace {

int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    *static_cast<bool*>(user) = value->boolean != 0;
  }
  return 1;
}

void OnOutput(const char* bytes, size_t len, void* user) {
  auto& reply = *static_cast<std::function<void(std::string_view)>*>(user);
  if (reply) reply(std::string_view(bytes, len));
}

// ANSI colour order (red before blue) to PC order (blue before red).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int PcColour(const VTermColor& c, bool is_fg, bool bold) {
  int index;
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    index = is_fg ? 7 : 0;
  } else if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
    index = c.indexed.idx;
  } else {
    return -1;
  }
  if (is_fg && bold && index < 8) index += 8;
  return kAnsiToPc[index & 7] + (index & 8);
}

}  // namespace

Screen::Screen(Charset charset, int rows, int cols)
    : rows_(rows), cols_(cols), charset_(charset), vt_(std::make_unique<Vt>()) {
  vt_->term = vterm_new(rows, cols);
  // Code page 437 input is widened to UTF-8 before it reaches libvterm (see
  // Feed), so libvterm always decodes UTF-8 and never takes bytes 128-159
  // for 8-bit control codes.
  vterm_set_utf8(vt_->term, 1);
  vt_->state = vterm_obtain_state(vt_->term);
  vt_->screen = vterm_obtain_screen(vt_->term);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = OnTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(vt_->screen, &callbacks, &cursor_visible_);
  vterm_output_set_callback(vt_->term, OnOutput, &reply_);
  vterm_screen_reset(vt_->screen, 1);
}

Screen::~Screen() = default;

void Screen::Resize(int rows, int cols) {
  vterm_set_size(vt_->term, rows, cols);
  rows_ = rows;
  cols_ = cols;
}

void Screen::SetReply(std::function<void(std::string_view)> reply) { reply_ = std::move(reply); }

void Screen::Feed(std::string_view bytes) {
  if (charset_ == Charset::Cp437) {
    // A BBS caller's terminal shows the card suits, bytes 3 to 6, as their
    // glyphs; no terminal control uses those bytes.
    std::string wide;
    for (std::size_t from = 0; from < bytes.size();) {
      std::size_t suit = from;
      while (suit < bytes.size() && (bytes[suit] < 3 || bytes[suit] > 6)) ++suit;
      wide += Cp437ToUtf8(bytes.substr(from, suit - from));
      if (suit < bytes.size()) AppendUtf8(wide, Cp437ToUnicode(static_cast<unsigned char>(bytes[suit])));
      from = suit + 1;
    }
    vterm_input_write(vt_->term, wide.data(), wide.size());
  } else {
    vterm_input_write(vt_->term, bytes.data(), bytes.size());
  }
}

Cell Screen::At(int row, int col) const {
  Cell cell;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return cell;
  VTermScreenCell vc{};
  vterm_screen_get_cell(vt_->screen, VTermPos{row - 1, col - 1}, &vc);
  // An empty cell or the right half of a wide character reads as a blank.
  if (vc.chars[0] != 0 && vc.chars[0] != static_cast<uint32_t>(-1)) cell.ch = vc.chars[0];
  cell.bold = vc.attrs.bold;
  cell.blink = vc.attrs.blink;
  cell.reverse = vc.attrs.reverse;
  cell.fg = PcColour(vc.fg, true, cell.bold);
  cell.bg = PcColour(vc.bg, false, false);
  return cell;
}

std::u32string Screen::RowCodes(int row) const {
  std::u32string codes;
  for (int col = 1; col <= cols_; ++col) codes += At(row, col).ch;
  return codes;
}

std::string Screen::Row(int row) const {
  std::u32string codes = RowCodes(row);
  while (!codes.empty() && codes.back() == U' ') codes.pop_back();
  std::string out;
  for (char32_t c : codes) AppendUtf8(out, c);
  return out;
}

std::string Screen::Text(int row, int col, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) AppendUtf8(out, At(row, col + i).ch);
  return out;
}

std::optional<Position> Screen::Find(std::string_view utf8) const {
  std::u32string needle = DecodeUtf8(utf8);
  for (int row = 1; row <= rows_; ++row) {
    size_t at = RowCodes(row).find(needle);
    if (at != std::u32string::npos) return Position{row, static_cast<int>(at) + 1};
  }
  return std::nullopt;
}

Position Screen::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vt_->state, &pos);
  return Position{pos.row + 1, pos.col + 1};
}

std::string Screen::Dump() const {
  Position cursor = Cursor();
  char head[96];
  std::snprintf(head, sizeof head, "screen %dx%d, cursor at row %d column %d%s\n", cols_, rows_,
                cursor.row, cursor.col, cursor_visible_ ? "" : " (hidden)");
  std::string out = head;
  std::string ruler = "   |";
  for (int col = 1; col <= cols_; ++col) ruler += static_cast<char>('0' + col % 10);
  out += ruler + "\n";
  for (int row = 1; row <= rows_; ++row) {
    char num[16];
    std::snprintf(num, sizeof num, "%2d |", row);
    out += num + Row(row) + "\n";
  }
  return out;
}

}  // namespace qd::test
