// Opening the caller's line, watching its carrier (and the signals that end
// a visit), and releasing it at the end.
#pragma once

#include <cstdint>

namespace qd {

// What the door knows of the caller's line: whether it is open, whether the
// visit is ending or a tool runs instead, and how much the caller had taken
// at the last check and since when that count has not moved while output
// waited.
struct LineControlState {
  bool line_open = false;
  bool ending = false;
  bool tool_running = false;
  std::uint64_t delivered = 0;
  double taking_since = 0;
};
LineControlState& TheLineControl();  // the run's (run_state.h)

void OpenLine();
// Ends the visit when the caller has hung up (carrier dropped, also from
// inside another ending, as the closing procedure checks the carrier before
// it sends), has taken none of the door's output for the idle limit
// (handled as a hang-up too), or a terminating signal has arrived that is
// not a caller's hang-up on an open line (EndOnSignal).
void CheckCarrier();
// When a terminating signal has arrived, notes the exit status 128 plus
// its number and ends the visit through the closing procedure ("Ended By
// Signal"), or a sysop's tool through the normal shutdown, which gives the
// screen back. Does nothing once the visit is ending.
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
// Releases the line and ends the program, with the exit status noted (a
// reported failure's, a signal's), kExitOk otherwise.
[[noreturn]] void ShutDown();
bool LineOpen();
// Marks the line open once OpenLine has installed it on the platform.
void SetLineOpen(bool open);

}  // namespace qd
