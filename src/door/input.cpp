#include "door/input.h"

#include <algorithm>
#include <optional>

#include "common/colours.h"
#include "common/text.h"
#include "door/activity_log.h"
#include "door/carrier.h"
#include "door/chat.h"
#include "door/console/key.h"
#include "door/hooks.h"
#include "door/keys.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/status_line.h"
#include "door/terminal.h"
#include "door/visit_clock.h"

namespace qd {

using namespace colour;

namespace {

// How long the caller is shown that the sysop sends them back to the BBS.
constexpr double kForcedNoticeSeconds = 2;

// The sysop sends the caller back to the BBS (F10).
[[noreturn]] void ForceBackToBbs() {
  // The notice stands in a box of its own over whatever was on the screen,
  // and long enough to be read before the closing screen replaces it.
  ShowScreen(Screen::kSysopForcing, false);
  PrintAt("* ", 12, 24, kYellow, kBlack);
  PrintHere("Sysop Forcing You Back To BBS", kWhite, kUnchanged);
  PrintHere(" *", kYellow, kUnchanged);
  Pause(kForcedNoticeSeconds, false);
  // The caller's play of this visit is kept: the closing procedure saves
  // the record and the bulletins for this exit reason.
  EndVisitFromDoor(kForcedOffBySysop);
}

// Acts on a sysop function key. Alt-K only counts in the main loop.
// Returns whether `key` was one of them.
bool ActOnSysopKey(Key key, bool allow_alt_k) {
  const std::optional<NamedKey> named = key.Named();
  if (!named) return false;
  switch (*named) {
    case NamedKey::kF1: AddMinute(); return true;
    case NamedKey::kF2: RemoveMinute(); return true;
    case NamedKey::kF7: SysopChat(); return true;
    case NamedKey::kF10: ForceBackToBbs();  // never returns
    case NamedKey::kAltK: if (allow_alt_k) ToggleKeyboardMark(); return true;
    default: return false;
  }
}

void IdleTimeOut() {
  ClearScreen();
  PrintAt("No input in ", 1, 1, kWhite, kUnchanged);
  PrintHere("5", kRed, kUnchanged);
  PrintHere(" minutes! ", kWhite, kUnchanged);
  EndVisitFromDoor(kNoInputTimeOut);
}

}  // namespace

bool KeyInClass(Key key, int key_class) {
  static constexpr std::string_view kSets[] = {"", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
                                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ ", "0123456789"};
  if (key_class == kAnyKey || key_class < 0 || key_class > 3) return true;
  return Upper(key).In(kSets[key_class]);
}

namespace {

// The one key wait: for one key of the class (max_len 1), or for a line of
// up to max_len characters typed into `field` and ended by Enter. Returns
// the key that ended it, which is also the last key.
Key ReadInput(int row, int col, int fg, int bg, int max_len, int key_class, int echo_mode, std::string& field) {
  TerminalState& t = Terminal();
  VisitClock& clock = TheVisitClock();
  Console& con = TheConsole();
  SetColours(fg, bg);
  int cur_col = col;
  if (max_len > 1) {
    PrintAt(std::string(static_cast<std::size_t>(max_len), ' '), row, col, fg, bg);
    PrintAt("", row, col, fg, bg);
    con.MoveTo(row, col);
    con.ShowCursor(true);
  }
  NoteInput();
  for (Key k = ReadLocalKey(); !k.empty(); k = ReadLocalKey())
    if (k.IsNamed()) ActOnSysopKey(k, false);
  for (;;) {
    if (CallerConnected() && IdleSeconds() >= kIdleLimitSeconds) IdleTimeOut();
    CheckCarrier();
    RefreshTime(false, false);
    Key k = ReadLocalKey();
    // A sysop key is done with once acted on, and so, with a caller on the
    // line, is any other named key of the sysop's. What the key asked for
    // (a warning, the new time) is done on the next pass, before anything
    // sleeps.
    if (k.IsNamed() && (ActOnSysopKey(k, true) || CallerConnected())) continue;
    if (k.empty() && CallerConnected()) k = ReadLineKey();
    if (clock.warning_requested) {
      int keep_fg = t.foreground, keep_bg = t.background;
      // A key typed before the warning is shown stays for the game: the
      // warning's pause then keeps its length instead of taking the key.
      if (Hooks().time_warning) Hooks().time_warning(!k.empty());
      clock.warning_requested = false;
      t.foreground = static_cast<std::int16_t>(keep_fg);
      t.background = static_cast<std::int16_t>(keep_bg);
      PrintHere("", keep_fg, keep_bg);
    }
    if (k.empty()) {
      // The deadline is taken now, after every key and request is acted on.
      WaitForInput(SecondsToNextDeadline());
      continue;
    }
    NoteInput();
    if (k.IsNamed()) {
      // A navigation key is its keypad digit where one key is read; in a
      // line field it does nothing, so the text stays as typed.
      if (max_len > 1) continue;
      k = MenuKey(k);
      if (k.empty()) continue;
    }
    // Most terminals send DEL for their Backspace key: it erases too.
    if (max_len > 1 && (k == kBackspaceKey || k == Key('\x07') || k == Key('\x7f'))) {
      if (field.empty()) continue;
      field.pop_back();
      --cur_col;
      con.MoveTo(row, cur_col);
      con.Write(" ");
      con.MoveTo(row, cur_col);
      AnnounceChange({.kind = ScreenChange::kEraseBack});
      continue;
    }
    if (k == kEnterKey) {
      t.last_key = k;
      return k;
    }
    if (!KeyInClass(k, key_class)) continue;
    // A line field takes printable characters only: control characters
    // would end up in files and on other people's screens.
    if (max_len > 1 && static_cast<unsigned char>(k.Character()) < 32) continue;
    if (max_len <= 1) {
      t.last_key = k;
      return k;
    }
    if (static_cast<int>(field.size()) >= max_len) continue;
    const std::string typed(1, k.Character());
    field += typed;
    con.MoveTo(row, cur_col);
    con.Write(typed);
    AnnounceChange({.kind = ScreenChange::kEcho, .row = echo_mode == 1 ? row : 0, .col = cur_col, .text = typed});
    ++cur_col;
  }
}

}  // namespace

std::string ReadField(int row, int col, int fg, int bg, int max_len, int key_class, int echo_mode) {
  std::string field;
  ReadInput(row, col, fg, bg, max_len, key_class, echo_mode, field);
  return field;
}

Key WaitKey(int key_class) {
  std::string unused;
  return ReadInput(-1, -1, kUnchanged, kUnchanged, 1, key_class, 0, unused);
}

void Pause(double seconds, bool key_ends_it) {
  TerminalState& t = Terminal();
  Clock& clock = TheClock();
  if (key_ends_it) DrainKeys();
  const double target = clock.Monotonic() + static_cast<float>(seconds);
  for (;;) {
    double now = clock.Monotonic();
    if (now >= target) return;
    if (key_ends_it) {
      const Key k = t.local_only ? ReadLocalKey() : ReadLineKey();
      if (!k.empty()) {
        // Any key ends it; a navigation key stays as its keypad digit, as
        // the menu that may take it next reads keys.
        t.last_key = MenuKey(k);
        return;
      }
      WaitForInput(std::min(target - now, SecondsUntilEscapeWaitEnds()));
    } else {
      WaitForOutputRoom(target - now);
    }
  }
}

void DrainKeys() {
  TerminalState& t = Terminal();
  do {
    t.last_key = Key();
    CheckCarrier();
    t.last_key = ReadLocalKey();
    if (CallerConnected()) t.last_key = ReadLineKey();
  } while (!t.last_key.empty());
}

Key ReadConsoleKey(double seconds) {
  const double until = seconds < 0 ? -1 : TheClock().Monotonic() + seconds;
  for (;;) {
    EndOnSignal();
    const Key k = ReadLocalKey();
    if (!k.empty()) return k;
    const double left = until < 0 ? kNoDeadline : until - TheClock().Monotonic();
    if (left <= 0) return {};
    WaitForInput(left);
  }
}

}  // namespace qd
