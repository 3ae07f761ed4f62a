// "IBBS RECEIVE": the mailer's hook for one file that has arrived. The hub
// takes a member's node score file; a member takes the league's files from
// the hub. A file is taken only when
//   - its session was password-protected: the mailer says so (binkd's *P)
//     and the file lies in the inbound of protected sessions (INBOUND=);
//   - the remote system presented the address LEAGUE.QD gives the sender
//     (node n for QD-n.DAT, the hub for the others) and no address of
//     another league system;
//   - it is a regular file as the mailer stored it: a symbolic link in the
//     inbound is not followed, and a FIFO or device is not opened for
//     reading (nothing waits on it);
//   - it is no larger than a month can make it: 65,535 records for a node
//     score file (5,504,940 bytes) and the member list (8,126,340 bytes),
//     20 members' worth for MASTER.QD (110,098,800 bytes), one line of 21
//     bytes for TIMESTMP.DAT;
//   - it is whole: whole records, at least one in a node score file, and a
//     time stamp line that reads as one.
// Then it replaces the game directory's file by one rename of a complete
// copy, made a block at a time (the hook's memory does not grow with the
// file), and leaves the inbound. Anything else stays in the inbound, and
// LEAGUE.LOG says why. On the hub, the file that completes the round
// starts the league run (league_round.h).
#pragma once

#include "league/league_words.h"

namespace qd {

// Returns the exit status: 0 when the file was taken, 1 when it was not.
int ReceiveLeagueFile(const LeagueWords& words);

}  // namespace qd
