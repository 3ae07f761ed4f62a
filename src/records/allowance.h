// The day's allowance of hands: loading the caller's record at the start of
// a visit (a new day, or the rest of the current one), the counts of days
// that may still be made up or played ahead, and the screen of a caller who
// has nothing left to play.
#pragma once

#include <cstdint>

#include "common/date.h"
#include "records/player_record.h"

namespace qd {

struct DayStart {
  bool can_play_today = false;
  bool record_changed = false;  // a new day began: the record must be written
};

// The day start of a known player on `today`:
// - last played today: the rest of the day's hands (none left: no play);
// - today already played ahead on an earlier day: no play, nothing changes;
// - otherwise a new day: a full allowance, today marked played.
DayStart StartKnownPlayerDay(PlayerRecord* record, std::int16_t hands_per_day, const Date& today);

// Holds the caller's player for the visit (a caller already in the game on
// another node is told so and the visit ends, the record untouched), finds
// or creates the caller's record, finds the league node when the league is
// active, starts or continues the player's day and sets can_play_today,
// missed_days_open and ahead_days_open of the visit.
void LoadPlayer();

// Tells a caller who may not play today why, then ends the visit (exit
// reason 2).
[[noreturn]] void ShowPlayedToday();

// Tells a caller whose player is in a visit on another node, then ends the
// visit without reading or writing the player's record.
[[noreturn]] void ShowInGameElsewhere();

}  // namespace qd
