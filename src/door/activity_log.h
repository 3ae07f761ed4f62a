// Why a visit ended, and the activity log (QUORR-DR.LOG) that records it
// when the sysop keeps one.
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
  kEndedBySignal = 11,        // an end signal (SIGINT, SIGUSR1, ...), or a hang-up signal with no caller's line
  kInGameOnAnotherNode = 12,  // the caller's player is in a visit on another node
  kMaintenanceTimeOut = 99,
};

std::string ExitReasonText(int reason);

// Appends the visit's OUT record (after the IN line the start-up built)
// with the exit reason, when the configuration asks for a log.
void WriteActivityLog(int reason);

}  // namespace qd
