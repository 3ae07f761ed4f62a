// The visit's own values: the game's settings from the configuration, the
// day being played and the flags of the visit's road. It lives with the
// records, which work out the day being played and the days still open;
// the visit flow above fills in the settings and reads the rest.
#pragma once

#include <cstdint>
#include <string>

#include "common/date.h"

namespace qd {

struct VisitState {
  // Configuration line 12; a value below 1 or above 99 becomes 99.
  std::int16_t hands_per_day = 99;
  // Line 13, taken as it stands.
  std::int16_t extra_days_per_day = 0;
  // Working value: days ahead are offered only from this day of the month;
  // 32 while missed days are still open.
  std::int16_t play_ahead_start_day = 31;
  // Line 14 after its range rule (below 1 or above 31 becomes 31).
  std::int16_t play_ahead_start_day_configured = 31;
  std::string bbs_name_key;    // line 3, trimmed and upper-cased
  std::string sysop_name_key;  // line 4, trimmed and upper-cased
  std::int16_t today = 0;        // day of the month of today's date
  std::int16_t day_in_play = 0;  // the day the current hands count for
  // The date the day check brought the files up to: the visit's day, by
  // which the caller's record is loaded (a lookup just after midnight
  // still belongs to the day checked).
  Date checked_date;
  bool can_play_today = false;
  std::int16_t missed_days_open = 0;  // days 1..today still "O"
  std::int16_t ahead_days_open = 0;   // days after today still "O"
  bool came_back_for_extra_days = false;
  std::int16_t extra_days_this_visit = 0;
  // The next table set-up redraws the screen without starting a hand.
  bool redraw_only = false;
  // The player record's name field as stored (30 characters).
  std::string name_field_copy;
  // This system's node number in the league (0: not a member), found when
  // the player is loaded and posted with the league entry.
  std::int16_t league_node = 0;
  // The league file was there at the day check: the league's screens and
  // posts are on.
  bool league_active = false;
  // The sysop's own visit: the start menu offers reading and killing the
  // feedback.
  bool sysop_mode = false;
};

VisitState& TheVisitState();  // the run's (run_state.h)

}  // namespace qd
