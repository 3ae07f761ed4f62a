// The signals that end a door. A BBS sends SIGHUP when the caller hangs up,
// SIGTERM a few seconds later, then SIGKILL; a sysop or the system may send
// SIGINT or SIGQUIT, or SIGHUP and SIGTERM to a local game, and any other
// signal whose default action would end the process (SIGUSR1, SIGALRM, a
// CPU or file size limit, a real-time signal). None of them kills the door
// outright: each is noted here, and the door ends the visit through its
// closing procedure at its next check, so the record is saved, the log
// written and both terminals given back. The signals of a fault of the
// program itself (SIGSEGV and the like) and SIGABRT keep their default.
#pragma once

namespace qd {

// Installs the handlers of the end signals (without SA_RESTART, so a wait
// or a send returns at once), except for a signal the program was started
// to ignore, and ignores SIGPIPE, so a write to a closed connection fails
// instead of killing the door.
void InstallEndSignals();
// Gives the end signals the actions the program was started with.
void RestoreEndSignals();
// The first end signal received since the handlers were installed; 0 when
// none has arrived.
int EndSignalReceived();
// SIGHUP or SIGTERM has arrived: on a caller's line, the carrier is lost.
bool HangUpSignalled();
// A descriptor that becomes readable when an end signal arrives (-1
// before the handlers were first installed): a wait polls it so that it
// ends for a signal at once.
int EndSignalWakeFd();
// Empties that descriptor once a wait has woken (the signal itself stays
// noted until the door acts on it).
void TakeEndSignalWakes();
// Forgets the signals received (tests).
void ClearEndSignals();

}  // namespace qd
