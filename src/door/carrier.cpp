#include "door/carrier.h"

#include "door/activity_log.h"
#include "door/line_control.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/terminal.h"

namespace qd {
namespace {

// The writer sits below the carrier's ending, which shows a screen through
// it: the check goes in as the writer's carrier check.
const bool g_carrier_check_installed = (SetCarrierCheck(&CheckCarrier), true);

}  // namespace

void CheckCarrier() {
  if (CallerGone()) {
    MarkVisitEnding();
    Terminal().local_only = true;
    TheConsole().SetWindow(1, 25);
    ShowScreen(Screen::kCarrierLost, true);
    EndVisitFromDoor(kCarrierDropped);
  }
  // A hang-up signal on an open line was the lost carrier above.
  EndOnSignal();
}

}  // namespace qd
