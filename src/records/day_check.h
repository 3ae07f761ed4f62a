// The day and month maintenance run at the start of every visit: the first
// run's set-up, the record of a new day, and the close of a month.
#pragma once

#include <functional>

#include "common/date.h"

namespace qd {

enum class Maintenance {
  kFirstRun,  // no champion file and no players: the game's files were set up afresh
  kRepaired,  // a champion file lost or damaged was made again; the players stayed
  kSameDay,   // nothing to do
  kNewDay,    // the day was recorded
  kNewMonth,  // the month that ended was closed
};

// Longest wait, in one-second pauses, for another node's maintenance; the
// visit then ends with exit reason 99.
inline constexpr int kMaintenancePauses = 15;

// Brings the data files up to `today`. The champion file is held (alone in
// multi-node operation) from the first read to the last write, so exactly
// one node sets the files up, records a day or closes a month, and the
// others go on once it has finished. A new month is recognised on every
// visit when today is in a month after the champion file's date (a date
// before it is the same month, noted in QUORR-DR.ERR); a new day by the day
// of the month last recorded. `announce_rollover` runs just before a
// month is closed (it shows the caller why the start takes a moment).
Maintenance RunDayMaintenance(const Date& today, const std::function<void()>& announce_rollover = {});

// The visit's maintenance: sets today, the day in play and the league
// active flag, and runs the maintenance for the clock's date, showing
// screen 34 when a month is closed.
void DayCheck();

// Whether the league is active (LEAGUE.QD exists), as the day check found
// it at the start of the visit.
bool LeagueActive();
void SetLeagueActive(bool active);

}  // namespace qd
