// The activity log, the error log and the single error handler.
#pragma once

#include <string>

namespace qd {

enum ExitReason {
  kAlreadyPlayedToday = 2,
  kQuitBeforePlaying = 3,
  kNormalExit = 4,
  kNoneAnsiAborted = 5,
  kNoToTimeAdjustment = 6,
  kNoInputTimeOut = 7,
  kCarrierDropped = 8,
  kTimeLimitExceeded = 9,
  kForcedOffBySysop = 10,
  kEndedBySignal = 11,  // SIGINT, SIGQUIT, or a hang-up signal with no caller's line
  kInGameOnAnotherNode = 12,  // the caller's player is in a visit on another node
  kMaintenanceTimeOut = 99,
};

std::string ExitReasonText(int reason);

// Installs HandleRunTimeError as the handler of every run-time failure.
void InstallErrorTrap();
// Waits and returns (a sharing conflict in multi-node operation, retried),
// or ends the program.
void HandleRunTimeError(int number);
// Reports on both screens, writes the error log and ends the program with
// the failure's status, through the normal shutdown even when the report
// itself fails.
[[noreturn]] void ReportFatalError(int number);
void WriteActivityLog(int reason);

// What the error handler has done in this run: set the next screen shown
// to end the program, reported a fatal error (which is reported once).
struct ErrorHandlerState {
  bool end_after_screen = false;
  bool error_reported = false;
};
ErrorHandlerState& TheErrorHandlerState();  // the run's (run_state.h)

// Set by the error handler: the next screen shown ends the program.
bool EndAfterScreen();
void SetEndAfterScreen(bool on);

}  // namespace qd
