// Opening the caller's line, watching its carrier (and the signals that end
// a visit), and releasing it at the end.
#pragma once

namespace qd {

void OpenLine();
// Ends the visit when the caller has hung up (carrier dropped), has taken
// none of the door's output for the idle limit (handled as a hang-up too),
// or a terminating signal has arrived that is not a caller's hang-up on an
// open line (exit reason "Ended By Signal", the program's status 128 plus
// the signal's number). Does nothing once the visit is ending.
void CheckCarrier();
// The closing procedure or the error report has begun: nothing starts it
// again.
void MarkVisitEnding();
// Ends a sysop's tool at a key wait when a terminating signal has arrived:
// the screen is given back and the status is 128 plus the signal's number.
void EndToolOnSignal();
// Seconds until a caller who takes no output is given up; a large number
// when the caller is taking it, or none is waiting.
double SecondsUntilCallerGivenUp();
// The status the program ends with (kExitOk unless set).
void SetExitStatus(int status);
// Releases the line and ends the program with the status set.
[[noreturn]] void ShutDown();
bool LineOpen();
// Marks the line open once OpenLine has installed it on the platform.
void SetLineOpen(bool open);
// Forgets the line, the ending and the status (tests).
void ResetLineControl();

}  // namespace qd
