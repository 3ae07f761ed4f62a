// The two ways the league's files leave a system: a member queues its node
// score file for the hub; the hub, after a league run, queues the master
// score file, the time stamp and the member list for every member.
#pragma once

#include <string>

#include "league/league_carry.h"

namespace qd {

// "IBBS SEND": queues this system's QD-<node>.DAT (its whole records) for
// the hub. Returns the program's exit status: 0 when it was queued or
// there is nothing to send yet, 1 when it could not be.
int SendNodeScores(const std::string& outbound);

// Queues MASTER.QD, TIMESTMP.DAT and WHOSWHO.DAT (those that exist) for
// every member of `league` but the hub, on hold until the member calls.
// Returns false when a member could not be served.
bool QueueLeagueResults(const CarriedLeague& league, const std::string& outbound);

}  // namespace qd
