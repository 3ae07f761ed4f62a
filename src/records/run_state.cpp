#include "records/run_state.h"

#include "records/player_lock.h"

namespace qd {

RecordsRun& TheRecordsRun() {
  static RecordsRun run;
  return run;
}

void ResetRecordsRun() {
  TheRecordsRun() = RecordsRun{};
  ReleasePlayer();
}

VisitState& TheVisitState() { return TheRecordsRun().visit; }
CurrentPlayerState& CurrentPlayer() { return TheRecordsRun().player; }
ChampionRecord& VisitChampion() { return TheRecordsRun().champion; }

}  // namespace qd
