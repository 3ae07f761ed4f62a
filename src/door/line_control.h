// Opening the caller's line, watching its carrier (and the signals that end
// a visit), and the end: the exit status, the visit's end as a value that
// unwinds to the one place the visit runs from (visit_end.h), and the
// release of the line.
#pragma once

#include <cstdint>

#include "common/exit_status.h"
#include "door/line/charset.h"

namespace qd {

// Seconds without a key from the caller, or without the caller taking any
// output, after which the caller counts as gone.
inline constexpr int kIdleLimitSeconds = 300;

// What the door knows of the caller's line: whether it is open, the
// character set the caller is served in, whether the visit is ending or a
// tool runs instead, how much the caller had taken at the last check and
// since when that count has not moved while output waited (`taking_noted`
// false: no output has waited since the last check that found the line
// drained, so no time was taken), and the status the program ends with.
struct LineControlState {
  bool line_open = false;
  Charset charset = Charset::kCp437;  // CP437 or UTF-8, settled at start-up (charset_probe.h)
  bool ending = false;
  bool tool_running = false;
  std::uint64_t delivered = 0;
  double taking_since = 0;
  bool taking_noted = false;
  int run_status = kExitOk;
};
LineControlState& TheLineControlState();  // the run's (run_state.h)

// The visit ends for `reason` (an exit reason, activity_log.h). Thrown where
// the end is noticed or decided, before anything more is written; caught
// where the visit runs from (RunUntilVisitEnds, visit_end.h), which runs the
// closing procedure there, once the interrupted step's files are closed.
struct VisitEnds {
  int reason;
};

void OpenLine();
// The caller has hung up (the carrier dropped) or has taken none of the
// door's output for the idle limit, on an open line of a caller.
bool CallerGone();
// Ends the visit (VisitEnds) when the caller has gone (CallerGone; from
// then on the door is local-only, so the carrier is not met again), or a
// terminating signal has arrived (EndOnSignal). The writer checks before
// each output to the caller, the key waits on each pass.
void CheckCarrier();
// When a terminating signal has arrived, notes the exit status 128 plus
// its number and ends the visit ("Ended By Signal"), or a sysop's tool
// through the normal shutdown, which gives the screen back. Does nothing
// once the visit is ending.
void EndOnSignal();
// A sysop's tool (the setup, the editor) runs instead of a visit.
void MarkToolRunning();
// The closing procedure or the error report has begun: a signal does not
// start it again.
void MarkVisitEnding();
// Seconds until a caller who takes no output is given up; a large number
// when the caller is taking it, or none is waiting.
double SecondsUntilCallerGivenUp();
// Seconds until the carrier must be looked at by a wait (a quarter second
// for a line whose carrier loss poll() does not report, a large number
// otherwise).
double SecondsUntilCarrierLook();
// The status the program ends with: kExitOk until a failure is reported
// or a signal ends the visit, then the status of the first of them.
int RunExitStatus();
void NoteRunExitStatus(int status);
// Ends the visit for `reason`: throws VisitEnds.
[[noreturn]] void EndVisitFromDoor(int reason);
// Releases the line and ends the program, with the exit status noted (a
// reported failure's, a signal's), kExitOk otherwise.
[[noreturn]] void ShutDown();
bool LineOpen();
// Marks the line open once OpenLine has installed it on the platform.
void SetLineOpen(bool open);

}  // namespace qd
