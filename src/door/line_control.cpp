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
  LineControlState& control = TheLineControlState();
  control.delivered = TheLine().Delivered();
  control.taking_since = TheClock().Monotonic();
  control.taking_noted = true;
}

// Whether output waits for the caller; the time it started waiting is
// taken when it is first seen waiting, so a drained line (every key's
// answer, checked several times a key) costs no clock read.
bool OutputWaiting() {
  const Line& line = TheLine();
  LineControlState& control = TheLineControlState();
  if (line.Unsent() == 0) {
    control.taking_noted = false;
    return false;
  }
  if (!control.taking_noted || line.Delivered() != control.delivered) NoteCallerTaking();
  return true;
}

// A caller who takes none of the door's output for the idle limit (a
// terminal that stopped reading, a connection nobody drains) is gone as
// surely as one who hung up.
bool CallerTookNothing() {
  return OutputWaiting() &&
         TheClock().Monotonic() - TheLineControlState().taking_since >= kIdleLimitSeconds;
}

bool CarrierGone() {
  Line& line = TheLine();
  if (CallerTookNothing()) line.Abandon();
  return line.CarrierLost();
}

}  // namespace

bool LineOpen() { return TheLineControlState().line_open; }

void SetLineOpen(bool open) {
  TheLineControlState().line_open = open;
  if (open) TheLineControlState().taking_noted = false;
}

void MarkVisitEnding() { TheLineControlState().ending = true; }

void EndOnSignal() {
  const int signal = EndSignalReceived();
  if (signal == 0 || TheLineControlState().ending) return;
  NoteRunExitStatus(SignalExitStatus(signal));
  if (TheLineControlState().tool_running) ShutDown();
  EndVisitFromDoor(kEndedBySignal);
}

bool CallerGone() { return TheLineControlState().line_open && !TheWriterState().local_only && CarrierGone(); }

void CheckCarrier() {
  if (CallerGone()) {
    // From here nothing goes to the line and the carrier is not looked at
    // again, so the notice and the closing procedure write locally.
    MarkVisitEnding();
    TheWriterState().local_only = true;
    EndVisitFromDoor(kCarrierDropped);
  }
  // A hang-up signal on an open line was the lost carrier above.
  EndOnSignal();
}

void MarkToolRunning() { TheLineControlState().tool_running = true; }

double SecondsUntilCallerGivenUp() {
  if (!TheLineControlState().line_open || TheWriterState().local_only || !OutputWaiting()) return kNoDeadline;
  return TheLineControlState().taking_since + kIdleLimitSeconds - TheClock().Monotonic();
}

double SecondsUntilCarrierLook() {
  constexpr double kCarrierLookSeconds = 0.25;
  if (!TheLineControlState().line_open || TheWriterState().local_only || !TheLine().CarrierNeedsLooking())
    return kNoDeadline;
  return kCarrierLookSeconds;
}

int RunExitStatus() { return TheLineControlState().run_status; }

void NoteRunExitStatus(int status) {
  int& run_status = TheLineControlState().run_status;
  if (run_status == kExitOk) run_status = status;
}

void EndVisitFromDoor(int reason) { throw VisitEnds{reason}; }

void ShutDown() {
  if (TheLineControlState().line_open) {
    TheLineViewer().Finish();
    TheLine().Close();
    TheLineControlState().line_open = false;
  }
  throw ProgramExit{RunExitStatus()};
}

}  // namespace qd
