#include "door/line_control.h"

#include "common/errors.h"
#include "door/error_handler.h"
#include "door/failure_report.h"
#include "door/hooks.h"
#include "door/platform.h"
#include "door/screen.h"
#include "door/terminal.h"

namespace qd {
namespace {
bool g_line_open = false;
}  // namespace

bool LineOpen() { return g_line_open; }
void SetLineOpen(bool open) { g_line_open = open; }

void CheckCarrier() {
  if (!g_line_open || Terminal().local_only) return;
  if (!TheLine().CarrierLost()) return;
  Terminal().local_only = true;
  TheConsole().SetWindow(1, 25);
  ShowScreen(21, true);
  EndVisitFromDoor(kCarrierDropped);
}

void ShutDown() {
  if (g_line_open) {
    TheLine().Close();
    g_line_open = false;
  }
  throw ProgramExit{RunExitStatus()};
}

}  // namespace qd
