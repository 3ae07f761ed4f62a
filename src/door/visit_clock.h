// The visit's clock: the time limit, the status line on the sysop's screen,
// the time displays on the table, and the sysop's function keys.
#pragma once

#include <cstdint>

namespace qd {

struct VisitClock {
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int32_t seconds_left = 0;
  std::int16_t minutes_left = 0;
  std::int16_t minutes_shown = 0;
  std::int32_t time_adjustment = 0;
  std::int32_t last_input = 0;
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

VisitClock& TheVisitClock();
void ResetVisitClock();

// Whole seconds since midnight, rounded.
std::int32_t NowSeconds();
void NoteInput();  // the last input is now

void SetTimeLimit(int minutes);
void RefreshTime(bool force, bool no_warning);
void AddMinute();
void RemoveMinute();
void Pause(double seconds, bool key_ends_it);
void DrawStatusLine();
void ToggleKeyboardMark();
[[noreturn]] void ForceBackToBbs();

}  // namespace qd
