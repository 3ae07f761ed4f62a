#include "door/line_control.h"

#include <cstdint>

#include "common/errors.h"
#include "common/exit_status.h"
#include "door/activity_log.h"
#include "door/end_signals.h"
#include "door/line/line_viewer.h"
#include "door/platform.h"
#include "door/terminal_state.h"

namespace qd {
namespace {

void NoteCallerTaking() {
  LineControlState& control = TheLineControl();
  control.delivered = TheLine().Delivered();
  control.taking_since = TheClock().Monotonic();
}

// A caller who takes none of the door's output for the idle limit (a
// terminal that stopped reading, a connection nobody drains) is gone as
// surely as one who hung up.
bool CallerTookNothing() {
  const Line& line = TheLine();
  if (line.Unsent() == 0 || line.Delivered() != TheLineControl().delivered) {
    NoteCallerTaking();
    return false;
  }
  return TheClock().Monotonic() - TheLineControl().taking_since >= kIdleLimitSeconds;
}

bool CarrierGone() {
  Line& line = TheLine();
  if (CallerTookNothing()) line.Abandon();
  return line.CarrierLost();
}

}  // namespace

bool LineOpen() { return TheLineControl().line_open; }

void SetLineOpen(bool open) {
  TheLineControl().line_open = open;
  if (open) NoteCallerTaking();
}

void MarkVisitEnding() { TheLineControl().ending = true; }

void EndOnSignal() {
  const int signal = EndSignalReceived();
  if (signal == 0 || TheLineControl().ending) return;
  NoteRunExitStatus(SignalExitStatus(signal));
  if (TheLineControl().tool_running) ShutDown();
  EndVisitFromDoor(kEndedBySignal);
}

bool CallerGone() { return TheLineControl().line_open && !Terminal().local_only && CarrierGone(); }

void CheckCarrier() {
  if (CallerGone()) {
    // From here nothing goes to the line and the carrier is not looked at
    // again, so the notice and the closing procedure write locally.
    MarkVisitEnding();
    Terminal().local_only = true;
    EndVisitFromDoor(kCarrierDropped);
  }
  // A hang-up signal on an open line was the lost carrier above.
  EndOnSignal();
}

void MarkToolRunning() { TheLineControl().tool_running = true; }

double SecondsUntilCallerGivenUp() {
  if (!TheLineControl().line_open || Terminal().local_only || TheLine().Unsent() == 0) return kNoDeadline;
  return TheLineControl().taking_since + kIdleLimitSeconds - TheClock().Monotonic();
}

double SecondsUntilCarrierLook() {
  constexpr double kCarrierLookSeconds = 0.25;
  if (!TheLineControl().line_open || Terminal().local_only || !TheLine().CarrierNeedsLooking()) return kNoDeadline;
  return kCarrierLookSeconds;
}

int RunExitStatus() { return TheLineControl().run_status; }

void NoteRunExitStatus(int status) {
  int& run_status = TheLineControl().run_status;
  if (run_status == kExitOk) run_status = status;
}

void EndVisitFromDoor(int reason) { throw VisitEnds{reason}; }

void ShutDown() {
  if (TheLineControl().line_open) {
    TheCallerViewer().Finish();
    TheLine().Close();
    TheLineControl().line_open = false;
  }
  throw ProgramExit{RunExitStatus()};
}

}  // namespace qd
