// The program's exit statuses, as the BBS, a script or the sysop sees them.
#pragma once

namespace qd {

enum ExitStatus : int {
  kExitOk = 0,            // the visit ended through the closing procedure, or a tool finished
  kExitFailure = 1,       // a run-time failure was reported (QUORR-DR.ERR) and the program ended
  kExitUsage = 2,         // the command line has a word the program does not know
  kExitConfiguration = 3, // no configuration, or one the program cannot read or use
  kExitDropFile = 4,      // the drop file is missing, unreadable, of no known kind or names no caller
  kExitLine = 5,          // the caller's line could not be opened
};

// A visit ended by a terminating signal (after its closing procedure) exits
// with 128 plus the signal's number, as a shell reports it.
inline int SignalExitStatus(int signal_number) { return 128 + signal_number; }

}  // namespace qd
