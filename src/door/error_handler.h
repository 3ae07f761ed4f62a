// The single error handler: what a run-time failure does to the visit.
#pragma once

#include "common/errors.h"

namespace qd {

// Installs HandleRunTimeError as the handler of every run-time failure.
void InstallErrorTrap();
// Waits and returns (a lock another node holds, in multi-node operation:
// the failed step is tried again, up to kSharingRetries times), or ends the
// program.
void HandleRunTimeError(const RunTimeError& failure);
// Reports on both screens, writes the error log and ends the program with
// the failure's status, through the normal shutdown even when the report
// itself fails.
[[noreturn]] void ReportFatalError(int number);

// What the error handler has done in this run: begun the report of a
// failure that ends the visit (a caller lost during it is shown the
// carrier-lost screen, and the program ends without the closing procedure,
// visit_end.h), reported a fatal error (which is reported once), and tried
// the current operation on shared files again.
struct ErrorHandlerState {
  bool failure_ends_visit = false;
  bool error_reported = false;
  int sharing_retries = 0;
};
ErrorHandlerState& TheErrorHandlerState();  // the run's (run_state.h)

// Resets the count of sharing retries (each operation on shared files starts
// with a fresh allowance).
void ResetSharingRetries();
// Counts one more retry and returns the new count.
int CountSharingRetry();

}  // namespace qd
