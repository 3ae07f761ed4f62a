// The BBS ends a door by signals: SIGHUP when the caller hangs up, SIGTERM
// a few seconds later, then SIGKILL. Both of the first two count as the
// carrier lost, so the visit closes (and the record is saved) at once.
#pragma once

namespace qd {

// Installs the SIGHUP and SIGTERM handlers (without SA_RESTART, so a send
// blocked by flow control returns) and ignores SIGPIPE, so a write to a
// closed connection fails instead of killing the door.
void InstallHangUpSignals();
// A SIGHUP or SIGTERM has arrived since the handlers were installed.
bool HangUpSignalled();
// Forgets an earlier signal (tests).
void ClearHangUpSignal();

}  // namespace qd
