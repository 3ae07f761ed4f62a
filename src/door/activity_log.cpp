/*
 * Turns a visit's exit reason into its log text and appends the OUT record, a row of 58 '=' signs,
 * the IN line, and the exit time with the reason, to the activity log.
 */
#include "door/activity_log.h"

#include <vector>

#include "common/date.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/retry.h"
#include "common/text.h"
#include "door/config.h"
#include "door/platform.h"
#include "door/startup_state.h"

namespace qd {

// A number outside the enum yields an empty reason, so the OUT line ends after the time.
std::string ExitReasonText(int reason) {
  switch (reason) {
    case kAlreadyPlayedToday: return "Already Played Today";
    case kQuitBeforePlaying: return "Quit Before Playing";
    case kNormalExit: return "Normal Exit";
    case kNoneAnsiAborted: return "None ANSI - Aborted Game";
    case kNoToTimeAdjustment: return "Selected No, To Time Adjustment";
    case kNoInputTimeOut: return "No-Input Time-Out";
    case kCarrierDropped: return "Carrier Dropped";
    case kTimeLimitExceeded: return "Time Limit Exceeded";
    case kForcedOffBySysop: return "Forced Off By Sysop";
    case kEndedBySignal: return "Ended By Signal";
    case kInGameOnAnotherNode: return "Already In Game On Another Node";
    case kMaintenanceTimeOut: return "Maintenance Time-Out";
    default: return "";
  }
}

void WriteActivityLog(int reason) {
  // The setting is compared upper-cased, so "log" or "Log" also enable the log; any other value
  // writes nothing.
  if (Upper(TheDoorConfig().log_setting) != "LOG") return;
  std::vector<std::string> record = {
      std::string(58, '='), InLine(),
      "OUT: " + FormatTimeHm(TheClock().SecondsSinceMidnight()) + " " + ExitReasonText(reason)};
  // Other nodes may read the log but not write it while this record goes in.
  RunFileStep([&] { AppendLines(kLogFile, record, TheDoorConfig().multi_node ? Share::kDenyWrite : Share::kNone); });
}

}  // namespace qd
