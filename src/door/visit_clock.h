// The visit's clock: the time limit, the status line on the sysop's screen,
// the time displays on the table, and the sysop's function keys.
#pragma once

#include <cstdint>

#include "door/clock.h"

namespace qd {

// Durations (the time limit, the minutes used, the idle limit, pauses) run
// on the monotonic clock, so a step of the time of day (a correction, the
// change to or from summer time, midnight) neither ends a visit nor
// stretches a wait. The time of day only decides the cut before midnight
// and what the screens and logs show.
struct VisitClock {
  double start = 0;  // monotonic: when the clock was started
  double end = 0;    // monotonic: when the time runs out
  std::int32_t seconds_left = 0;
  std::int16_t minutes_left = 0;
  std::int16_t minutes_shown = 0;
  std::int32_t time_adjustment = 0;
  double last_input = 0;  // monotonic: the last key or sysop action
  bool warning_requested = false;
  bool keyboard_mark = false;
  // Owned by the visit flow, read here.
  int door_phase = 1;           // 1 start-up, 2 game running
  bool table_on_screen = false;
  int time_used_row = 0, time_used_col = 0;
  int time_left_row = 0, time_left_col = 0;
  int time_fg = 15, time_bg = 0;
  int pending_exit_reason = 0;  // time ran out during the start-up
};

VisitClock& TheVisitClock();  // the run's (run_state.h)

void NoteInput();  // the last input is now
// Seconds since the last key or sysop action.
double IdleSeconds();
// Seconds until the next moment a key wait must act without a key: the
// minutes shown change, the time runs out, the idle limit is reached, a
// caller who takes no output is given up, a carrier the line does not
// report must be looked at, or a held ESC becomes the Esc key. Deadlines
// already past (acted on, or left for the game's first refresh) do not
// count; a large number when none is ahead. A key wait sleeps until then.
double SecondsToNextDeadline();

// A visit is given at most this many minutes, whatever the BBS grants.
inline constexpr int kMaxVisitMinutes = 99;
// The minutes a visit is given for a grant of `minutes`: at most
// kMaxVisitMinutes, and none for a grant below none.
int GrantedMinutes(int minutes);
void SetTimeLimit(int minutes);

}  // namespace qd
