#include "door/visit_clock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/colours.h"
#include "common/identity.h"
#include "door/activity_log.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/startup_state.h"
#include "door/terminal.h"

namespace qd {

using namespace colour;

VisitClock& TheVisitClock() {
  static VisitClock clock;
  return clock;
}

void ResetVisitClock() { TheVisitClock() = VisitClock{}; }

void NoteInput() { TheVisitClock().last_input = TheClock().Monotonic(); }

double IdleSeconds() { return TheClock().Monotonic() - TheVisitClock().last_input; }

double SecondsToNextDeadline() {
  const VisitClock& c = TheVisitClock();
  double next = kNoDeadline;
  auto consider = [&next](double seconds) {
    if (seconds > 0 && seconds < next) next = seconds;
  };
  // The minutes left (of the time left rounded to whole seconds, halves
  // away from zero) change just after the time left passes half a second
  // before a whole minute; the last such change, to -1, ends the visit.
  const double to_change = c.end - TheClock().Monotonic() + 0.5;
  consider(to_change - 60 * std::floor(to_change / 60) + kJustAfter);
  if (CallerConnected()) consider(kIdleLimitSeconds - IdleSeconds());
  consider(SecondsUntilCallerGivenUp());
  consider(SecondsUntilCarrierLook());
  consider(SecondsUntilEscapeWaitEnds());
  return next;
}

namespace {

constexpr int kStatusFg = 0, kStatusBg = 7;
// How long the caller is shown that the sysop sends them back to the BBS.
constexpr double kForcedNoticeSeconds = 2;
// Far below any count of minutes left a visit reaches: the minutes shown
// before the first refresh.
constexpr std::int16_t kMinutesNeverShown = -32768;

// Runs `draw` on the status line (rows 24 and 25 of the local screen),
// keeping the text window, colours and cursor of the game.
template <typename Fn>
void OnStatusLine(Fn draw) {
  Console& con = TheConsole();
  int row = con.Row(), col = con.Col(), top = con.WindowTop(), bottom = con.WindowBottom();
  std::uint8_t attr = con.Attribute();
  con.SetWindow(1, kScreenRows);
  con.SetColours(kStatusFg, kStatusBg);
  draw(con);
  con.SetWindow(top, bottom);
  con.SetColours(attr & 0x0F, attr >> 4);
  con.MoveTo(row, col);
}

void WriteStatus(Console& con, int row, int col, const std::string& text) {
  con.MoveTo(row, col);
  con.Write(text);
}

// The game's colours and cursor, kept while the clock writes elsewhere.
struct KeptState {
  int fg, bg, row, col;
  bool cursor_visible;
};

KeptState KeepState() {
  const TerminalState& t = Terminal();
  const Console& con = TheConsole();
  return KeptState{t.foreground, t.background, con.Row(), con.Col(), con.CursorVisible()};
}

// Puts the colours and the cursor back on both screens: an empty text at
// the kept position in the kept colours.
void RestoreState(const KeptState& kept) {
  TerminalState& t = Terminal();
  t.foreground = static_cast<std::int16_t>(kept.fg);
  t.background = static_cast<std::int16_t>(kept.bg);
  PrintAt("", kept.row, kept.col, kept.fg, kept.bg);
  TheConsole().ShowCursor(kept.cursor_visible);
}

}  // namespace

void SetTimeLimit(int minutes) {
  VisitClock& c = TheVisitClock();
  SetStartUpStep(8);
  if (minutes > 99) minutes = 99;
  // A grant of fewer than none is none: the time has run out.
  if (minutes < 0) minutes = 0;
  c.seconds_left = 60 * minutes - 5;
  // The cut before midnight is a matter of the time of day; from here on
  // the time left runs down on the monotonic clock.
  double to_midnight = 86400 - TheClock().SecondsSinceMidnight() - 5;
  auto d = static_cast<std::int32_t>(std::lround(to_midnight));
  if (d < c.seconds_left && Config().multi_node) {
    c.time_adjustment = static_cast<std::int32_t>(std::lround(to_midnight / 60));
    c.seconds_left = d;
  } else {
    c.time_adjustment = 0;
  }
  c.start = TheClock().Monotonic();
  c.end = c.start + c.seconds_left;
  c.minutes_left = static_cast<std::int16_t>(std::floor(c.seconds_left / 60.0));
  // The first refresh writes the minutes, whatever they are (-1 when none
  // was granted).
  c.minutes_shown = kMinutesNeverShown;
}

void RefreshTime(bool force, bool no_warning) {
  VisitClock& c = TheVisitClock();
  const double now = TheClock().Monotonic();
  c.seconds_left = static_cast<std::int32_t>(std::lround(c.end - now));
  c.minutes_left = static_cast<std::int16_t>(std::floor(c.seconds_left / 60.0));
  // Time that ran out during the start-up ends the visit at the game's
  // first refresh.
  const bool overdue = c.door_phase == 2 && c.pending_exit_reason == kTimeLimitExceeded;
  if (!force && !overdue && c.minutes_left == c.minutes_shown) return;
  c.minutes_shown = c.minutes_left;
  if (c.seconds_left <= 0) {
    if (c.door_phase == 2) {
      ShowScreen(23, true);
      EndVisitFromDoor(kTimeLimitExceeded);
    }
    c.pending_exit_reason = kTimeLimitExceeded;
  }
  const KeptState kept = KeepState();
  OnStatusLine([&](Console& con) {
    // The number with its sign place, left in a 3-character field.
    std::string n = c.minutes_left < 0 ? std::to_string(c.minutes_left) : " " + std::to_string(c.minutes_left);
    n.resize(std::max<std::size_t>(n.size(), 3), ' ');
    WriteStatus(con, 24, 77, n);
  });
  if (c.table_on_screen) {
    if (c.door_phase == 2 && c.time_used_row != 0) {
      long used = std::lround((now - c.start) / 60.0);
      PrintAt(std::to_string(used) + " ", c.time_used_row, c.time_used_col, c.time_fg, c.time_bg);
      std::string left = std::to_string(c.minutes_left);
      if (c.minutes_left < 10) left += " ";
      PrintAt(left, c.time_left_row, c.time_left_col, c.time_fg, c.time_bg);
    }
    if (c.minutes_left < 4 && !no_warning) c.warning_requested = true;
  }
  RestoreState(kept);
}

void AddMinute() {
  VisitClock& c = TheVisitClock();
  double now = TheClock().SecondsSinceMidnight();
  double cap = Config().multi_node ? 86400 - now - 5 : std::min(86400 - now, 5940.0);
  if (c.seconds_left < std::lround(cap) && c.seconds_left < 5880) {
    ++c.minutes_left;
    c.seconds_left += 60;
    c.end += 60;
    NoteInput();
  }
  RefreshTime(true, true);
}

void RemoveMinute() {
  VisitClock& c = TheVisitClock();
  if (c.seconds_left > 60) {
    --c.minutes_left;
    c.seconds_left -= 60;
    c.end -= 60;
    NoteInput();
  }
  RefreshTime(true, false);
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

void DrawStatusLine() {
  Console& con = TheConsole();
  std::uint8_t attr = con.Attribute();
  con.SetWindow(1, kScreenRows);
  con.ClearWindow();
  con.SetWindow(24, 25);
  con.SetColours(kStatusFg, kStatusBg);
  con.ClearWindow();
  std::string baud = "Baud: " + Caller().baud_text;
  if (Config().fossil) baud += " F";
  if (!Config().node_text.empty()) baud += " / Node " + Config().node_text;
  WriteStatus(con, 24, 2, baud);
  std::string title = std::string(kTitle) + " " + kVersion;
  WriteStatus(con, 24, (79 - static_cast<int>(title.size())) / 2, title);
  WriteStatus(con, 24, 72, "Time:");
  std::string name = Caller().player_name.substr(0, 19);
  std::string user = "User: [" + name + " ";
  if (name.size() < 19) user += std::string(18 - name.size(), '*');
  WriteStatus(con, 25, 2, user + "]");
  WriteStatus(con, 25, 31, "[F1]=TimeUp");
  WriteStatus(con, 25, 45, "[F2]=TimeDn");
  WriteStatus(con, 25, 59, "[F7]=Chat");
  WriteStatus(con, 25, 71, "[F10]=BBS");
  con.SetWindow(1, 23);
  con.SetColours(attr & 0x0F, attr >> 4);
  con.MoveTo(1, 1);
}

void ToggleKeyboardMark() {
  VisitClock& c = TheVisitClock();
  c.keyboard_mark = !c.keyboard_mark;
  const KeptState kept = KeepState();
  OnStatusLine([&](Console& con) { WriteStatus(con, 24, 64, c.keyboard_mark ? "KeyBrd" : "      "); });
  RestoreState(kept);
}

void ForceBackToBbs() {
  // The notice stands in a box of its own over whatever was on the screen,
  // and long enough to be read before the closing screen replaces it.
  ShowScreen(24, false);
  PrintAt("* ", 12, 24, kYellow, kBlack);
  PrintHere("Sysop Forcing You Back To BBS", kWhite, kUnchanged);
  PrintHere(" *", kYellow, kUnchanged);
  Pause(kForcedNoticeSeconds, false);
  // The caller's play of this visit is kept: the closing procedure saves
  // the record and the bulletins for this exit reason.
  EndVisitFromDoor(kForcedOffBySysop);
}

}  // namespace qd
