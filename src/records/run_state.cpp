/*
 * Holds the run's records in one static RecordsRun, made on first use; the accessors and the reset
 * all work on it.
 */
#include "records/run_state.h"

namespace qd {

RecordsRun& TheRecordsRun() {
  static RecordsRun run;
  return run;
}

void ResetRecordsRun() { TheRecordsRun() = RecordsRun{}; }

VisitState& TheVisitState() { return TheRecordsRun().visit; }
CurrentPlayerState& TheCurrentPlayerState() { return TheRecordsRun().player; }
ChampionRecord& TheChampionRecord() { return TheRecordsRun().champion; }

}  // namespace qd
