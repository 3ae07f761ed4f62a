#include "door/visit_end.h"

#include "common/colours.h"
#include "door/activity_log.h"
#include "door/carrier.h"
#include "door/error_handler.h"
#include "door/hooks.h"
#include "door/input.h"
#include "door/line_control.h"
#include "door/status_line.h"
#include "door/terminal.h"

namespace qd {
namespace {

using namespace colour;

// What the caller is told when the door ended the visit; the game's own
// ends show their screens before they end it.
void ShowEndNotice(int reason) {
  switch (reason) {
    case kCarrierDropped: ShowCarrierLost(); break;
    case kTimeLimitExceeded: ShowTimeUp(); break;
    case kNoInputTimeOut: ShowNoInputTimeOut(); break;
    case kForcedOffBySysop: ShowForcedBackToBbs(); break;
    default: break;
  }
}

[[noreturn]] void CloseVisit(int reason) {
  ShowEndNotice(reason);
  // A caller lost while a failure was being reported has the carrier-lost
  // screen, and the failure ends the program: nothing is saved after it.
  if (reason == kCarrierDropped && TheErrorHandlerState().failure_ends_visit) {
    SetColours(kGrey, kBlack);
    ShutDown();
  }
  MarkVisitEnding();
  if (TheDoorHooks().end_visit) TheDoorHooks().end_visit(reason);
  // Without the game's closing procedure (tools, tests): log and end.
  WriteActivityLog(reason);
  ShutDown();
}

}  // namespace

void RunUntilVisitEnds(const std::function<void()>& steps) {
  int reason = 0;
  try {
    steps();
    return;
  } catch (const VisitEnds& end) {
    reason = end.reason;
  }
  for (;;) {
    try {
      CloseVisit(reason);
    } catch (const VisitEnds& again) {
      reason = again.reason;
    }
  }
}

}  // namespace qd
