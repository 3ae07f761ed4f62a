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
  kMaintenanceTimeOut = 99,
};

std::string ExitReasonText(int reason);

// Installs HandleRunTimeError as the handler of every run-time failure.
void InstallErrorTrap();
// Waits and returns (a sharing conflict in multi-node operation, retried),
// or ends the program.
void HandleRunTimeError(int number);
[[noreturn]] void ReportFatalError(int number);
void WriteActivityLog(int reason);

// Set by the error handler: the next screen shown ends the program.
bool EndAfterScreen();
void SetEndAfterScreen(bool on);
void ResetErrorHandler();

}  // namespace qd
