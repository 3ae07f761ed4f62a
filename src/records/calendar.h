// The calendar of the current month with the player's played, playable and
// unplayable days, drawn for choosing a make-up or play-ahead day.
#pragma once

#include "records/player_record.h"

namespace qd {

struct CalendarCell {
  int row = 0;
  int col = 0;
  bool operator==(const CalendarCell&) const = default;
};

// Where day `day` of a month whose first day falls on weekday
// `first_weekday` (0 Sunday) is printed: one row of cells per week, every
// other screen row from row 6; a sixth week lands on row 16.
CalendarCell CalendarCellOf(int day, int first_weekday);

// The mark shown for `day`: its day-map mark, or "U" for a day after
// `today` when days ahead may not be chosen.
char CalendarMark(const PlayerRecord& record, int day, int today, bool play_ahead);

// Screen 53 with the frame, the month's name down the left-hand side, the
// extra days allowed per day and every day of the month with its mark.
void ShowCalendar(bool play_ahead);

}  // namespace qd
