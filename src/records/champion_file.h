// Reading the champion file and the all-time champion rule.
#pragma once

#include <optional>

#include "records/champion_record.h"
#include "records/player_record.h"

namespace qd {

// The champion record as this node last read or wrote it during the visit:
// what the score card shows.
ChampionRecord& VisitChampion();  // the run's (run_state.h)

// Record 1 of the champion file (shared open in multi-node operation), or
// nothing when the file is missing or empty.
std::optional<ChampionRecord> ReadChampionFile();

// Makes `player` the all-time champion when its score is strictly higher
// than the stored one (exclusive open in multi-node operation). A missing or
// empty champion file is left to the next day check's first-run set-up.
void UpdateAllTimeChampion(const PlayerRecord& player);

}  // namespace qd
