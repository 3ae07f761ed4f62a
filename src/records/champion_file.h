// Reading the champion file and the all-time champion rule.
#pragma once

#include <memory>
#include <optional>

#include "common/files.h"
#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd {

// The champion record as this node last read or wrote it during the visit:
// what the score card shows.
ChampionRecord& TheChampionRecord();  // the run's (run_state.h)

// Record 1 of the champion file (shared open in multi-node operation), or
// nothing when the file is missing or empty.
std::optional<ChampionRecord> ReadChampionFile();

// The champion file held open under `share` (for writing too when
// `writable`) until the hold is dropped, and its record (nothing when the
// file is missing or holds no whole record).
// A close of the month holds the file alone from start to end, so a shared
// hold keeps the month in play from changing, and a hold alone keeps every
// other close and archive update out.
struct ChampionHold {
  std::unique_ptr<RecordFile> file;  // none when the file is missing
  std::optional<ChampionRecord> record;
};
ChampionHold HoldChampionRecord(Share share, bool writable = false);
// The month in play the held record names, as a count of months
// (MonthInPlay); 0 when there is no record or its date names no month.
long HeldMonthInPlay(const ChampionHold& hold);

// Makes `player` the all-time champion when its score is strictly higher
// than the stored one (exclusive open in multi-node operation). A missing or
// empty champion file is left to the next day check's first-run set-up.
void UpdateAllTimeChampion(const PlayerRecord& player);

}  // namespace qd
