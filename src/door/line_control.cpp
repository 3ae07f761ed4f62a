#include "door/line_control.h"

#include <cstdint>

#include "common/errors.h"
#include "common/exit_status.h"
#include "door/activity_log.h"
#include "door/end_signals.h"
#include "door/hooks.h"
#include "door/platform.h"
#include "door/terminal.h"

namespace qd {
namespace {

bool g_line_open = false;
bool g_ending = false;
bool g_tool_running = false;
int g_run_status = kExitOk;
// How much the caller had taken at the last check, and since when that
// count has not moved while output waited.
std::uint64_t g_delivered = 0;
double g_taking_since = 0;

void NoteCallerTaking() {
  g_delivered = TheLine().Delivered();
  g_taking_since = TheClock().Monotonic();
}

// A caller who takes none of the door's output for the idle limit (a
// terminal that stopped reading, a connection nobody drains) is gone as
// surely as one who hung up.
bool CallerTookNothing() {
  const Line& line = TheLine();
  if (line.Unsent() == 0 || line.Delivered() != g_delivered) {
    NoteCallerTaking();
    return false;
  }
  return TheClock().Monotonic() - g_taking_since >= kIdleLimitSeconds;
}

bool CarrierGone() {
  Line& line = TheLine();
  if (CallerTookNothing()) line.Abandon();
  return line.CarrierLost();
}

}  // namespace

bool LineOpen() { return g_line_open; }

void SetLineOpen(bool open) {
  g_line_open = open;
  if (open) NoteCallerTaking();
}

void MarkVisitEnding() { g_ending = true; }

void ResetLineControl() {
  g_line_open = false;
  g_ending = false;
  g_tool_running = false;
}

void EndOnSignal() {
  const int signal = EndSignalReceived();
  if (signal == 0 || g_ending) return;
  NoteRunExitStatus(SignalExitStatus(signal));
  if (g_tool_running) ShutDown();
  EndVisitFromDoor(kEndedBySignal);
}

bool CallerGone() { return g_line_open && !Terminal().local_only && CarrierGone(); }

void MarkToolRunning() { g_tool_running = true; }

double SecondsUntilCallerGivenUp() {
  if (!g_line_open || Terminal().local_only || TheLine().Unsent() == 0) return kNoDeadline;
  return g_taking_since + kIdleLimitSeconds - TheClock().Monotonic();
}

double SecondsUntilCarrierLook() {
  constexpr double kCarrierLookSeconds = 0.25;
  if (!g_line_open || Terminal().local_only || !TheLine().CarrierNeedsLooking()) return kNoDeadline;
  return kCarrierLookSeconds;
}

int RunExitStatus() { return g_run_status; }

void NoteRunExitStatus(int status) {
  if (g_run_status == kExitOk) g_run_status = status;
}

void ResetRunExitStatus() { g_run_status = kExitOk; }

void EndVisitFromDoor(int reason) {
  MarkVisitEnding();
  if (Hooks().end_visit) Hooks().end_visit(reason);
  // Without the game's closing procedure (tools, tests): log and end.
  WriteActivityLog(reason);
  ShutDown();
}

void ShutDown() {
  if (g_line_open) {
    TheLine().Close();
    g_line_open = false;
  }
  throw ProgramExit{RunExitStatus()};
}

}  // namespace qd
