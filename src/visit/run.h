// The whole run's state starts fresh here: the door kit's (door/run_state.h),
// the records' (records/run_state.h) and the table's (poker/run_state.h).
// The program has one run; tests start many, each with ResetRun.
#pragma once

namespace qd {

void ResetRun();

}  // namespace qd
