// The records' part of a run, in one place: the visit's values, the
// caller's player record, the champion record as the visit read it, and the
// hold on the player (player_lock.h).
// TheVisitState(), TheCurrentPlayerState() and TheChampionRecord() are defined here over
// the one RecordsRun.
#pragma once

#include <memory>

#include "common/files.h"
#include "records/champion_file.h"
#include "records/player_file.h"
#include "records/visit_state.h"

namespace qd {

struct RecordsRun {
  VisitState visit;
  CurrentPlayerState player;
  ChampionRecord champion;
  // The open of QUORR-DR.LCK that carries this process's hold on its
  // player; none when no player is held.
  std::unique_ptr<OpenFile> player_hold;
};

RecordsRun& TheRecordsRun();
// A fresh visit's records: no record loaded, and the player's hold given up
// (the old hold's file is closed by the reset).
void ResetRecordsRun();

}  // namespace qd
