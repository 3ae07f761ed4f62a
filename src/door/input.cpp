#include "door/input.h"

#include <algorithm>
#include <optional>

#include "common/colours.h"
#include "common/text.h"
#include "door/activity_log.h"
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

// Acts on a sysop function key. Alt-K only counts in the main loop.
// Returns whether `key` was one of them.
bool ActOnSysopKey(Key key, bool allow_alt_k) {
  const std::optional<NamedKey> named = key.Named();
  if (!named) return false;
  switch (*named) {
    case NamedKey::kF1: AddMinute(); return true;
    case NamedKey::kF2: RemoveMinute(); return true;
    case NamedKey::kF7: SysopChat(); return true;
    // The sysop sends the caller back to the BBS. The caller's play of this
    // visit is kept: the closing procedure saves the record and the
    // bulletins for this exit reason.
    case NamedKey::kF10: EndVisitFromDoor(kForcedOffBySysop);
    case NamedKey::kAltK: if (allow_alt_k) ToggleKeyboardMark(); return true;
    default: return false;
  }
}

}  // namespace

void ShowForcedBackToBbs() {
  // The notice stands in a box of its own over whatever was on the screen,
  // and long enough to be read before the closing screen replaces it.
  ShowScreen(Screen::kSysopForcing, false);
  PrintAt("* ", 12, 24, kYellow, kBlack);
  PrintHere("Sysop Forcing You Back To BBS", kWhite, kUnchanged);
  PrintHere(" *", kYellow, kUnchanged);
  Pause(kForcedNoticeSeconds, false);
}

void ShowNoInputTimeOut() {
  ClearScreen();
  PrintAt("No input in ", 1, 1, kWhite, kUnchanged);
  PrintHere("5", kRed, kUnchanged);
  PrintHere(" minutes! ", kWhite, kUnchanged);
}

bool KeyInClass(Key key, KeyClass keys) {
  switch (keys) {
    case kLettersDigits: return Upper(key).In("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    case kLetters: return Upper(key).In("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    case kDigits: return Upper(key).In("0123456789");
    case kAnyKey: break;
  }
  return true;
}

namespace {

bool IsLine(const InputField& field) { return field.length > 1; }

// The field in its colours; a line's place blanked, with the cursor at its
// start.
void PrepareField(const InputField& field) {
  SetColours(field.fg, field.bg);
  if (!IsLine(field)) return;
  PrintAt(std::string(static_cast<std::size_t>(field.length), ' '), field.row, field.col, field.fg, field.bg);
  PrintAt("", field.row, field.col, field.fg, field.bg);
  Console& con = TheConsole();
  con.MoveTo(field.row, field.col);
  con.ShowCursor(true);
}

// The sysop's keys typed before the wait: the function keys among them are
// acted on (Alt-K is not), the others dropped.
void TakeSysopKeysTypedBefore() {
  for (Key k = ReadLocalKey(); !k.empty(); k = ReadLocalKey())
    if (k.IsNamed()) ActOnSysopKey(k, false);
}

// Ends the visit (VisitEnds) when the caller has been idle for the idle
// limit or has gone, a signal has come, or the time has run out; refreshes
// the minutes left.
void EndVisitWhenDue() {
  if (CallerConnected() && IdleSeconds() >= kIdleLimitSeconds) EndVisitFromDoor(kNoInputTimeOut);
  CheckCarrier();
  RefreshTime(false, false);
}

// Reads the sysop's next key into `key`. A sysop key is done with once
// acted on, and so, with a caller on the line, is any other named key of
// the sysop's: then it returns true, and what the key asked for (a
// warning, the new time) is done on the next pass, before anything sleeps.
bool TookSysopKey(Key* key) {
  *key = ReadLocalKey();
  return key->IsNamed() && (ActOnSysopKey(*key, true) || CallerConnected());
}

// The minutes-left warning, when a refresh asked for it, in the game's
// colours kept around it. A key typed before it is shown (`key_waiting`)
// stays for the game: the warning's pause then keeps its length instead of
// taking the key.
void ShowRequestedWarning(bool key_waiting) {
  VisitClock& clock = TheVisitClock();
  if (!clock.warning_requested) return;
  WriterState& t = TheWriterState();
  const int keep_fg = t.foreground, keep_bg = t.background;
  if (TheDoorHooks().time_warning) TheDoorHooks().time_warning(key_waiting);
  clock.warning_requested = false;
  t.foreground = static_cast<std::int16_t>(keep_fg);
  t.background = static_cast<std::int16_t>(keep_bg);
  PrintHere("", keep_fg, keep_bg);
}

// Most terminals send DEL for their Backspace key: it erases too.
bool ErasesBack(Key key) { return key == kBackspaceKey || key == Key('\x07') || key == Key('\x7f'); }

// The last character of the line erased on both screens.
void EraseLast(const InputField& field, std::string& text) {
  if (text.empty()) return;
  text.pop_back();
  const int col = field.col + static_cast<int>(text.size());
  Console& con = TheConsole();
  con.MoveTo(field.row, col);
  con.Write(" ");
  con.MoveTo(field.row, col);
  AnnounceChange({.kind = ScreenChange::kEraseBack});
}

// A character added to the line and echoed on both screens.
void Echo(const InputField& field, std::string& text, char c) {
  const int col = field.col + static_cast<int>(text.size());
  const std::string typed(1, c);
  text += typed;
  Console& con = TheConsole();
  con.MoveTo(field.row, col);
  con.Write(typed);
  AnnounceChange({.kind = ScreenChange::kEcho, .row = field.place_echo ? field.row : 0, .col = col, .text = typed});
}

// What a key does to the field. Returns the key that ends the wait (Enter,
// or a key of the class where one key is read), otherwise no key.
Key ApplyKey(const InputField& field, Key key, std::string& text) {
  if (key.IsNamed()) {
    // A navigation key is its keypad digit where one key is read; in a
    // line it does nothing, so the text stays as typed.
    if (IsLine(field)) return {};
    key = MenuKey(key);
    if (key.empty()) return {};
  }
  if (IsLine(field) && ErasesBack(key)) {
    EraseLast(field, text);
    return {};
  }
  if (key == kEnterKey) return key;
  if (!KeyInClass(key, field.keys)) return {};
  if (!IsLine(field)) return key;
  // A line takes printable characters only: control characters would end
  // up in files and on other people's screens.
  if (static_cast<unsigned char>(key.Character()) < 32) return {};
  if (static_cast<int>(text.size()) < field.length) Echo(field, text, key.Character());
  return {};
}

// The one key wait: for one key of the class, or for a line typed into
// `text` and ended by Enter. Returns the key that ended it, which is also
// the last key.
Key ReadInput(const InputField& field, std::string& text) {
  PrepareField(field);
  NoteInput();
  TakeSysopKeysTypedBefore();
  for (;;) {
    EndVisitWhenDue();
    Key key;
    if (TookSysopKey(&key)) continue;
    // A warning's pause may take a key: before one, every key the caller
    // has typed by now is looked for, not only what the last wait found.
    if (key.empty() && CallerConnected())
      key = TheVisitClock().warning_requested ? ReadLineKeyNow() : ReadLineKey();
    ShowRequestedWarning(!key.empty());
    if (key.empty()) {
      // The deadline is taken now, after every key and request is acted on.
      WaitForInput(SecondsToNextDeadline());
      continue;
    }
    NoteInput();
    const Key end = ApplyKey(field, key, text);
    if (!end.empty()) {
      TheWriterState().last_key = end;
      return end;
    }
  }
}

}  // namespace

std::string ReadField(const InputField& field) {
  std::string text;
  ReadInput(field, text);
  return text;
}

Key WaitKey(KeyClass keys) {
  std::string unused;
  return ReadInput({.keys = keys}, unused);
}

void Pause(double seconds, bool key_ends_it) {
  WriterState& t = TheWriterState();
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
  WriterState& t = TheWriterState();
  do {
    t.last_key = Key();
    CheckCarrier();
    t.last_key = ReadLocalKey();
    if (CallerConnected()) t.last_key = ReadLineKeyNow();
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
