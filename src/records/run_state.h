// The records' part of a run, in one place: the visit's values, the
// caller's player record and the champion record as the visit read it.
// TheVisitState(), TheCurrentPlayerState() and TheChampionRecord() are defined here over
// the one RecordsRun.
#pragma once

#include "records/champion_file.h"
#include "records/player_file.h"
#include "records/visit_state.h"

namespace qd {

struct RecordsRun {
  VisitState visit;
  CurrentPlayerState player;
  ChampionRecord champion;
};

RecordsRun& TheRecordsRun();
// A fresh visit's records: no record loaded, and the player's hold
// (player_lock.h) given up.
void ResetRecordsRun();

}  // namespace qd
