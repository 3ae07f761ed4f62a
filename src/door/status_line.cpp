/*
 * Draws the sysop's two-row status line on rows 24 and 25 of the local console and keeps its
 * minutes-left field current from the visit clock. Every drawing goes through OnStatusLine, which
 * widens the window to the whole screen and then puts back the game's window, colours and cursor.
 * RefreshTime and ToggleKeyboardMark also keep and restore the writer's colours and cursor.
 * AddMinute and RemoveMinute move the visit's end by sixty seconds and then force a refresh, and
 * that refresh ends the visit when time has run out while door_phase is 2.
 */
#include "door/status_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/colours.h"
#include "common/identity.h"
#include "door/activity_log.h"
#include "door/config.h"
#include "door/drop_file.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/terminal.h"
#include "door/visit_clock.h"

namespace qd {

using namespace colour;

namespace {

constexpr int kStatusFg = 0, kStatusBg = 7;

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
  // The attribute byte holds the foreground in its low four bits and the background in its high
  // four bits, so 0x1E restores foreground 14 on background 1.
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
  const WriterState& t = TheWriterState();
  const Console& con = TheConsole();
  return KeptState{t.foreground, t.background, con.Row(), con.Col(), con.CursorVisible()};
}

// Puts the colours and the cursor back on both screens: an empty text at
// the kept position in the kept colours.
void RestoreState(const KeptState& kept) {
  WriterState& t = TheWriterState();
  t.foreground = static_cast<std::int16_t>(kept.fg);
  t.background = static_cast<std::int16_t>(kept.bg);
  PrintAt("", kept.row, kept.col, kept.fg, kept.bg);
  TheConsole().ShowCursor(kept.cursor_visible);
}

}  // namespace

void RefreshTime(bool force, bool no_warning) {
  VisitClock& c = TheVisitClock();
  const double now = TheClock().Monotonic();
  // Seconds are rounded and minutes floored, so -30 seconds gives -1 minute and 59 seconds gives
  // 0.
  c.seconds_left = static_cast<std::int32_t>(std::lround(c.end - now));
  c.minutes_left = static_cast<std::int16_t>(std::floor(c.seconds_left / 60.0));
  // Time that ran out during the start-up ends the visit at the game's
  // first refresh.
  const bool overdue = c.door_phase == 2 && c.pending_exit_reason == kTimeLimitExceeded;
  if (!force && !overdue && c.minutes_left == c.minutes_shown) return;
  c.minutes_shown = c.minutes_left;
  if (c.seconds_left <= 0) {
    if (c.door_phase == 2) EndVisitFromDoor(kTimeLimitExceeded);
    // This is recorded during the start-up too, so the game's first refresh finds it overdue.
    c.pending_exit_reason = kTimeLimitExceeded;
  }
  const KeptState kept = KeepState();
  OnStatusLine([&](Console& con) {
    // The number with its sign place, left in a 3-character field.
    std::string n = c.minutes_left < 0 ? std::to_string(c.minutes_left) : " " + std::to_string(c.minutes_left);
    // The number is padded to at least three characters: 5 becomes " 5 ", -3 becomes "-3 ", and
    // 120 stays " 120".
    n.resize(std::max<std::size_t>(n.size(), 3), ' ');
    WriteStatus(con, 24, 77, n);
  });
  if (c.table_on_screen) {
    if (c.door_phase == 2 && c.time_used_row != 0) {
      long used = std::lround((now - c.start) / 60.0);
      PrintAt(std::to_string(used) + " ", c.time_used_row, c.time_used_col, c.time_fg, c.time_bg);
      std::string left = std::to_string(c.minutes_left);
      // A one-digit count gets a trailing space, so going from 10 to 9 leaves no stray digit.
      if (c.minutes_left < 10) left += " ";
      PrintAt(left, c.time_left_row, c.time_left_col, c.time_fg, c.time_bg);
    }
    // The warning is only requested here, below four minutes while the table shows; AddMinute
    // passes no_warning, so adding time never raises it.
    if (c.minutes_left < 4 && !no_warning) c.warning_requested = true;
  }
  RestoreState(kept);
}

void ShowTimeUp() { ShowScreen(Screen::kTimeUp, true); }

void AddMinute() {
  VisitClock& c = TheVisitClock();
  double now = TheClock().SecondsSinceMidnight();
  // Multi-node allows up to five seconds before midnight; single-node allows up to midnight or
  // 5940 seconds, whichever is sooner. At 82800 seconds past midnight that gives 3595 and 3600
  // seconds.
  double cap = TheDoorConfig().multi_node ? 86400 - now - 5 : std::min(86400 - now, 5940.0);
  // A minute is added only below both the cap and 5880 seconds, so the result stays under 5940
  // seconds.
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
  // A minute is removed only when more than 60 seconds are left, so the result stays above zero.
  if (c.seconds_left > 60) {
    --c.minutes_left;
    c.seconds_left -= 60;
    c.end -= 60;
    NoteInput();
  }
  RefreshTime(true, false);
}

void DrawStatusLine() {
  Console& con = TheConsole();
  std::uint8_t attr = con.Attribute();
  con.SetWindow(1, kScreenRows);
  // The whole screen is cleared first, then the two status rows in the status colours.
  con.ClearWindow();
  con.SetWindow(24, 25);
  con.SetColours(kStatusFg, kStatusBg);
  con.ClearWindow();
  std::string baud = "Baud: " + TheCallerInfo().baud_text;
  if (TheDoorConfig().fossil) baud += " F";
  if (!TheDoorConfig().node_text.empty()) baud += " / Node " + TheDoorConfig().node_text;
  WriteStatus(con, 24, 2, baud);
  std::string title = std::string(kTitle) + " " + kVersion;
  // The title is centred in 79 columns, so a 20-character title starts at column 29.
  WriteStatus(con, 24, (79 - static_cast<int>(title.size())) / 2, title);
  // The caller's character set, between the title and the keyboard mark.
  if (CallerConnected()) WriteStatus(con, 24, 55, CharsetName(TheLineControlState().charset));
  WriteStatus(con, 24, 72, "Time:");
  std::string name = TheCallerInfo().player_name.substr(0, 19);
  std::string user = "User: [" + name + " ";
  // Inside the brackets there are 19 cells for names up to 18 characters: a 5-letter name is
  // followed by a space and 13 asterisks, and a 19-letter name gets no asterisks.
  if (name.size() < 19) user += std::string(18 - name.size(), '*');
  WriteStatus(con, 25, 2, user + "]");
  WriteStatus(con, 25, 31, "[F1]=TimeUp");
  WriteStatus(con, 25, 45, "[F2]=TimeDn");
  WriteStatus(con, 25, 59, "[F7]=Chat");
  WriteStatus(con, 25, 71, "[F10]=BBS");
  // The game's window stops at row 23, so its output cannot scroll over the status rows.
  con.SetWindow(1, 23);
  con.SetColours(attr & 0x0F, attr >> 4);
  con.MoveTo(1, 1);
}

void ToggleKeyboardMark() {
  VisitClock& c = TheVisitClock();
  // The mark is flipped, then written or blanked across its six cells at row 24, column 64.
  c.keyboard_mark = !c.keyboard_mark;
  const KeptState kept = KeepState();
  OnStatusLine([&](Console& con) { WriteStatus(con, 24, 64, c.keyboard_mark ? "KeyBrd" : "      "); });
  RestoreState(kept);
}

}  // namespace qd
