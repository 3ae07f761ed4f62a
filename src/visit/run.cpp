/*
 * Starts a run afresh by resetting the door, records and poker state in turn.
 */
#include "visit/run.h"

#include "door/run_state.h"
#include "poker/run_state.h"
#include "records/run_state.h"

namespace qd {

void ResetRun() {
  ResetDoorRun();
  ResetRecordsRun();
  ResetPokerRun();
}

}  // namespace qd
