#include "door/console/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>

#include "common/cp437.h"
#include "door/console/key.h"

namespace qd {
namespace {

// Keeps the sysop's screen on the terminal's normal screen, so that the last
// picture (a closing screen, a start-up error) stays standing when the
// program ends. curses switches to the alternate screen when it starts and
// back when it ends, which would wipe that picture: the switch already made
// is undone, and both strings are emptied so that neither is sent again.
void StayOnTheNormalScreen() {
  char* leave = tigetstr(const_cast<char*>("rmcup"));
  char* enter = tigetstr(const_cast<char*>("smcup"));
  if (leave == nullptr || leave == reinterpret_cast<char*>(-1) || leave[0] == '\0') return;
  refresh();  // sends the switch curses has queued
  const std::string back = leave;
  for (std::size_t done = 0; done < back.size();) {
    ssize_t n = write(STDOUT_FILENO, back.data() + done, back.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  leave[0] = '\0';
  if (enter != nullptr && enter != reinterpret_cast<char*>(-1)) enter[0] = '\0';
  clearok(curscr, TRUE);  // the next refresh draws everything again, here
}

}  // namespace

// What the renderer drew last, shared with the keyboard, which draws it
// again after a resize.
struct CursesSession::Shown {
  bool drawn = false;
  Cell cells[kScreenRows][kScreenCols];
  int cursor_row = 1, cursor_col = 1;
  bool cursor_visible = true;
  std::string note;
  bool mono = false;
  bool painted = false;  // the terminal has been drawn on once
};

namespace {

using Shown = CursesSession::Shown;

constexpr int kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// Pair 0 is the terminal's default colours and cannot be changed: black on
// black (and, with bold, dark grey on black) needs a pair of its own, where
// the terminal has more than the 64 pairs of eight colours.
constexpr short kBlackOnBlack = 64;

short PairOf(int fg, int bg) {
  const short pair = static_cast<short>(bg * 8 + (fg & 7));
  return pair == 0 && COLOR_PAIRS > kBlackOnBlack ? kBlackOnBlack : pair;
}

// Key codes of the terminal's Ctrl+arrow keys, found through terminfo.
int g_ctrl_left = -1, g_ctrl_right = -1, g_ctrl_end = -1;

int ExtendedCode(const char* cap) {
  const char* seq = tigetstr(const_cast<char*>(cap));
  if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) return -1;
  int code = key_defined(seq);
  return code > 0 ? code : -1;
}

// The grid's first `rows` rows.
void DrawCells(const Shown& shown, int rows) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = shown.cells[r][c];
      wchar_t wch[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
      int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x07;
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (shown.mono) {
        if (bg != 0) attrs |= A_REVERSE;
      } else {
        pair = PairOf(fg, bg);
      }
      if (fg & 8) attrs |= A_BOLD;
      cchar_t cc;
      setcchar(&cc, wch, attrs, pair, nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
}

// The game's rows above the status lines, which a folded view keeps.
constexpr int kGameRows = kScreenRows - 2;

// Draws what `shown` holds on the terminal as it is now: the grid and the
// note, the grid's game rows and the note folded into the 24th row, or, on
// a terminal too small for either, the one line that says so.
void Paint(Shown& shown) {
  // The first drawing clears the whole terminal, whatever it showed before
  // and whatever curses takes it to hold.
  if (!shown.painted) clear();
  else erase();
  shown.painted = true;
  const bool folded = LINES < kScreenRows && !shown.note.empty();
  const int need_rows = shown.note.empty() ? kScreenRows : kGameRows + 1;
  if (LINES < need_rows || COLS < kScreenCols) {
    mvaddnstr(0, 0, TerminalTooSmall(COLS, LINES, need_rows).c_str(), COLS);
    curs_set(0);
    refresh();
    return;
  }
  const int rows = folded ? kGameRows : kScreenRows;
  DrawCells(shown, rows);
  if (LINES > rows && !shown.note.empty()) {
    attrset(A_REVERSE);
    mvaddnstr(rows, 0, shown.note.c_str(), COLS);
    attrset(A_NORMAL);
  }
  // A cursor in the folded status lines is not shown.
  curs_set(shown.cursor_visible && shown.cursor_row <= rows ? 1 : 0);
  move(std::min(shown.cursor_row, rows) - 1, shown.cursor_col - 1);
  refresh();
}

class CursesRenderer : public ConsoleRenderer {
 public:
  explicit CursesRenderer(std::shared_ptr<Shown> shown) : shown_(std::move(shown)) {
    // COLORS is known only once colour has been started.
    if (has_colors()) start_color();
    shown_->mono = !has_colors() || COLORS < 8;
    if (!shown_->mono) {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (bg * 8 + fg != 0) init_pair(static_cast<short>(bg * 8 + fg), kPcToCurses[fg], kPcToCurses[bg]);
      if (COLOR_PAIRS > kBlackOnBlack) init_pair(kBlackOnBlack, COLOR_BLACK, COLOR_BLACK);
    }
  }

  void Draw(const Cell (&cells)[kScreenRows][kScreenCols], int cursor_row, int cursor_col,
            bool cursor_visible) override {
    std::copy(&cells[0][0], &cells[0][0] + kScreenRows * kScreenCols, &shown_->cells[0][0]);
    shown_->cursor_row = cursor_row;
    shown_->cursor_col = cursor_col;
    shown_->cursor_visible = cursor_visible;
    shown_->drawn = true;
    Paint(*shown_);
  }

  void Beep() override { beep(); }
  bool Monochrome() const override { return shown_->mono; }

 private:
  std::shared_ptr<Shown> shown_;
};

class CursesKeyboard : public Keyboard {
 public:
  explicit CursesKeyboard(std::shared_ptr<Shown> shown) : shown_(std::move(shown)) {}

  Key ReadKey() override {
    for (;;) {
      int code = getch();
      if (code == ERR) return {};
      if (code == KEY_RESIZE) {
        if (shown_->drawn) Paint(*shown_);
        continue;
      }
      bool after_escape = false;
      if (code == 27) {
        // Alt-letter arrives as ESC and the letter; ESC alone is Esc.
        int next = getch();
        if (next == ERR) return kEscKey;
        code = next;
        after_escape = true;
      }
      const Key key = DecodeCursesKey(code, after_escape);
      if (!key.empty()) return key;
    }
  }
  int PollFd() const override { return STDIN_FILENO; }

 private:
  std::shared_ptr<Shown> shown_;
};

}  // namespace

Key DecodeCursesKey(int code, bool after_escape) {
  if (after_escape) {
    if (code == 'k' || code == 'K') return NamedKey::kAltK;  // Alt-K
    return {};
  }
  if (code == g_ctrl_left && code > 0) return NamedKey::kCtrlLeft;
  if (code == g_ctrl_right && code > 0) return NamedKey::kCtrlRight;
  if (code == g_ctrl_end && code > 0) return NamedKey::kCtrlEnd;
  switch (code) {
    case KEY_F(1): return NamedKey::kF1;
    case KEY_F(2): return NamedKey::kF2;
    case KEY_F(7): return NamedKey::kF7;
    case KEY_F(10): return NamedKey::kF10;
    case KEY_UP: return NamedKey::kUp;
    case KEY_DOWN: return NamedKey::kDown;
    case KEY_LEFT: return NamedKey::kLeft;
    case KEY_RIGHT: return NamedKey::kRight;
    case KEY_HOME: return NamedKey::kHome;
    case KEY_END: return NamedKey::kEnd;
    case KEY_PPAGE: return NamedKey::kPageUp;
    case KEY_NPAGE: return NamedKey::kPageDown;
    case KEY_IC: return NamedKey::kInsert;
    case KEY_DC: return NamedKey::kDelete;
    case KEY_BACKSPACE: case 127: return kBackspaceKey;
    case KEY_ENTER: case '\n': return kEnterKey;
    default: break;
  }
  if (code >= 0 && code < 256) return Key(static_cast<char>(code));
  return {};
}

std::string TerminalTooSmall(int cols, int rows, int need_rows) {
  return "This screen needs 80 x " + std::to_string(need_rows) + " and the terminal is " + std::to_string(cols) +
         " x " + std::to_string(rows) + ": make it larger.";
}

CursesSession::CursesSession() : shown_(std::make_shared<Shown>()) {
  // Wide characters need a UTF-8 locale; fall back to C.UTF-8.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_ALL, "C.UTF-8");
  set_escdelay(25);
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // A key waiting must not cut a redraw short: the screen is painted only
  // when something changes, so an update left half done would stay so.
  typeahead(-1);
  g_ctrl_left = ExtendedCode("kLFT5");
  g_ctrl_right = ExtendedCode("kRIT5");
  g_ctrl_end = ExtendedCode("kEND5");
  StayOnTheNormalScreen();
  sigset_t resize;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  sigprocmask(SIG_BLOCK, &resize, &mask_before_);
  wait_mask_ = mask_before_;
  sigdelset(&wait_mask_, SIGWINCH);
}

CursesSession::~CursesSession() {
  curs_set(1);
  endwin();
  sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
}

int CursesSession::Poll(pollfd* fds, nfds_t count, int timeout_ms) const {
  if (timeout_ms < 0) return ppoll(fds, count, nullptr, &wait_mask_);
  const timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000};
  return ppoll(fds, count, &timeout, &wait_mask_);
}

std::unique_ptr<ConsoleRenderer> CursesSession::MakeRenderer() { return std::make_unique<CursesRenderer>(shown_); }
std::unique_ptr<Keyboard> CursesSession::MakeKeyboard() { return std::make_unique<CursesKeyboard>(shown_); }

void CursesSession::SetNote(const std::string& utf8) {
  if (shown_->note == utf8) return;
  shown_->note = utf8;
  if (shown_->drawn) Paint(*shown_);
}

}  // namespace qd
